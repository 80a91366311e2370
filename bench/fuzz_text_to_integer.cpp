// libFuzzer target: textToInteger never crashes and agrees with a plain
// string-based reading of the folded text.
#include "exam/NumberConversions.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

using namespace kestrava;

namespace {

// Code points that matter to folding and to reading, so that byte-mapped
// inputs reach them without having to guess UTF-16 pairs.
constexpr char16_t alphabet[32] = {
    u'\uFF10', u'\uFF11', u'\uFF12', u'\uFF13', u'\uFF14', u'\uFF15', u'\uFF16', u'\uFF17',
    u'\uFF18', u'\uFF19', u'\uFF0B', u'\uFF0D', u'\u3000', u'\uFF04', u'\uFFE5', u'\uFFE3',
    u'\u2605', u'\u2606', u'\uFF5E', u'\uFF0E', u'\u79D2', 0xD83D,    0xDE00,    u'\u00A0',
    u'\u2028', u'\uFF00', u'\uFF5F', u'\uFFE0', u'\u0665', u'\u00B2', u'\uFF01', u'\u0000',
};

// First byte even: the rest is raw UTF-16 (little-endian). Odd: each byte below
// 0x80 is that ASCII character, each other byte picks from the alphabet.
std::u16string decode(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    if (size == 0)
        return text;
    if ((data[0] & 1) == 0) {
        for (std::size_t i = 1; i + 1 < size; i += 2)
            text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    } else {
        for (std::size_t i = 1; i < size; ++i)
            text.push_back(data[i] < 0x80 ? char16_t(data[i]) : alphabet[data[i] & 31]);
    }
    return text;
}

// Reads the folded text the slow, obvious way: collect the ASCII digits as a
// string, drop leading zeros and compare by length before converting.
std::int32_t referenceRead(const std::u16string& folded) {
    std::size_t i = 0;
    const auto unit = [&](std::size_t at) {
        return folded.at(at);
    };
    while (i < folded.size() && (unit(i) == ' ' || (unit(i) >= 9 && unit(i) <= 13)))
        ++i;
    bool negative = false;
    if (i < folded.size() && (unit(i) == '+' || unit(i) == '-')) {
        negative = unit(i) == '-';
        ++i;
    }
    std::string digits;
    while (i < folded.size() && unit(i) >= '0' && unit(i) <= '9')
        digits.push_back(static_cast<char>(unit(i++)));
    if (digits.empty())
        return 0;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    const long long magnitude = digits.size() > 12 ? (1LL << 40) : std::stoll(digits);
    const long long value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// The input as UTF-16 code units in hexadecimal, which also shows a lone
// surrogate exactly.
[[noreturn]] void fail(const char* what, const std::u16string& text) {
    std::fprintf(stderr, "%s for input", what);
    for (const char16_t unit : text)
        std::fprintf(stderr, " %04X", static_cast<unsigned>(unit));
    std::fputc('\n', stderr);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string text = decode(data, size);
    const std::u16string folded = foldFullWidth(text);

    if (folded.size() != text.size())
        fail("folding changed the length", text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t out = folded.at(i);
        if (out != text.at(i) && (out < 0x20 || out > 0x7E))
            fail("folding produced a non-ASCII replacement", text);
    }
    if (foldFullWidth(folded) != folded)
        fail("folding is not idempotent", text);

    const std::int32_t value = textToInteger(text);
    if (value != referenceRead(folded))
        fail("textToInteger disagrees with the reference reading", text);
    if (value != textToInteger(folded))
        fail("folded and unfolded text read differently", text);
    return 0;
}
