#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kestrava {

// Texts are UTF-16. A function that returns a new text asks for its memory
// in one request whose size it works out first, the text and its
// terminating zero; when that request fails it throws AllocationFailure
// with that size.

// Maps the full-width forms (U+FF01..U+FF5E but U+FF04, U+3000, U+2605,
// U+2606, U+FFE5, U+FFE3) to their ASCII counterparts; all else is kept.
std::u16string foldFullWidth(std::u16string_view text);

// The leading decimal number of a text after folding; 0 when there is none,
// clamped to the 32-bit range. Never fails but for the memory of the folded
// copy.
std::int32_t textToInteger(std::u16string_view text);

// Truncates toward zero to 64 bits and keeps the low 32 bits; a value outside
// the 64-bit range, or NaN, gives 0.
std::int32_t realToInteger(double value);

// The decimal form of a value, as "%d" writes it.
std::u16string integerToText(std::int32_t value);

// The pieces concatenated in order.
std::u16string joinTexts(std::initializer_list<std::u16string_view> pieces);

} // namespace kestrava
