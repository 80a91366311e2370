#include "exam/NumberConversions.h"

#include "app/AllocationFailure.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <new>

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

// A text of `length` code units, to be overwritten by the caller. Its memory
// is one request for the units and the terminating zero (short texts are
// held inside the string and ask for nothing), so the size a failure
// reports is the size that was asked for.
std::u16string newText(std::size_t length) {
    try {
        return std::u16string(length, u'\0');
    } catch (const std::bad_alloc&) {
        throw AllocationFailure((length + 1) * sizeof(char16_t));
    }
}

} // namespace

std::u16string foldFullWidth(std::u16string_view text) {
    std::u16string folded = newText(text.size());
    std::transform(text.begin(), text.end(), folded.begin(), foldCodeUnit);
    return folded;
}

std::int32_t textToInteger(std::u16string_view text) {
    const std::u16string folded = foldFullWidth(text);
    auto it = folded.cbegin();
    const auto end = folded.cend();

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

std::u16string integerToText(std::int32_t value) {
    // std::to_chars writes as "%d" does in every locale.
    std::array<char, 11> digits{};
    char* const begin = digits.data();
    char* const end = std::to_chars(begin, begin + digits.size(), value).ptr;
    std::u16string text = newText(static_cast<std::size_t>(end - begin));
    std::copy(begin, end, text.begin());
    return text;
}

std::u16string joinTexts(std::initializer_list<std::u16string_view> pieces) {
    std::size_t length = 0;
    for (const std::u16string_view piece : pieces)
        length += piece.size();
    std::u16string joined = newText(length);
    auto out = joined.begin();
    for (const std::u16string_view piece : pieces)
        out = std::copy(piece.begin(), piece.end(), out);
    return joined;
}

} // namespace kestrava
