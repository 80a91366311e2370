#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <initializer_list>

namespace kestrava {

// Maps the full-width forms (U+FF01..U+FF5E but U+FF04, U+3000, U+2605,
// U+2606, U+FFE5, U+FFE3) to their ASCII counterparts; all else is kept.
QString foldFullWidth(QStringView text);

// The leading decimal number of a text after folding; 0 when there is none,
// clamped to the 32-bit range. Never fails.
std::int32_t textToInteger(QStringView text);

// Truncates toward zero to 64 bits and keeps the low 32 bits; a value outside
// the 64-bit range, or NaN, gives 0.
std::int32_t realToInteger(double value);

// The decimal form of a value, as "%d" writes it.
QString integerToText(std::int32_t value);

// The pieces concatenated in order.
QString joinTexts(std::initializer_list<QStringView> pieces);

} // namespace kestrava
