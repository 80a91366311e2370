#include "exam/NumberConversions.h"

namespace kestrava {

namespace {

// Every folded character lies in the Basic Multilingual Plane, so a UTF-16
// code unit can be mapped on its own; surrogates are never in the table and
// pass through unchanged.
char16_t foldCodeUnit(char16_t unit) {
    switch (unit) {
    case u'\u3000':
        return u' ';
    case u'\u2605':
    case u'\u2606':
        return u'*';
    case u'\uFFE5':
        return u'$';
    case u'\uFFE3':
        return u'~';
    case u'\uFF04': // the full-width dollar lies outside the folded code-page row
        return unit;
    default:
        break;
    }
    if (unit >= u'\uFF01' && unit <= u'\uFF5E')
        return static_cast<char16_t>(unit - 0xFEE0);
    return unit;
}

// Fixed ASCII classes: the user's locale must not change what a setting means.
bool isAsciiSpace(char16_t unit) {
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
}

bool isAsciiDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

} // namespace

QString foldFullWidth(QStringView text) {
    QString folded(text.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(folded.data());
    for (const QChar character : text)
        *out++ = foldCodeUnit(character.unicode());
    return folded;
}

std::int32_t textToInteger(QStringView text) {
    const QString folded = foldFullWidth(text);
    const char16_t* it = reinterpret_cast<const char16_t*>(folded.constData());
    const char16_t* const end = it + folded.size();

    while (it != end && isAsciiSpace(*it))
        ++it;
    bool negative = false;
    if (it != end && (*it == u'-' || *it == u'+')) {
        negative = *it == u'-';
        ++it;
    }

    // Once the magnitude passes 2^32 - 1 the clamped result is settled, so
    // the remaining digits need not be read and the sum cannot overflow.
    constexpr std::uint64_t settled = 0xFFFFFFFFu;
    std::uint64_t magnitude = 0;
    while (it != end && isAsciiDigit(*it) && magnitude <= settled) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(*it - u'0');
        ++it;
    }

    if (negative)
        return magnitude >= 0x80000000u ? INT32_MIN : -static_cast<std::int32_t>(magnitude);
    return magnitude >= 0x7FFFFFFFu ? INT32_MAX : static_cast<std::int32_t>(magnitude);
}

std::int32_t realToInteger(double value) {
    // Every product the plan forms stays within 2^62. Anything outside the
    // 64-bit range (and NaN) gives 0, the low half of the value the x86
    // truncating conversion yields for it, instead of undefined behaviour.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!(value >= -limit && value < limit))
        return 0;
    const auto truncated = static_cast<std::int64_t>(value);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(truncated));
}

QString integerToText(std::int32_t value) {
    return QString::number(value);
}

QString joinTexts(std::initializer_list<QStringView> pieces) {
    qsizetype length = 0;
    for (const QStringView piece : pieces)
        length += piece.size();
    QString joined;
    joined.reserve(length);
    for (const QStringView piece : pieces)
        joined.append(piece);
    return joined;
}

} // namespace kestrava
