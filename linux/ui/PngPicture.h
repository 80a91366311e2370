#pragma once

#include <QByteArrayView>
#include <QImage>

namespace kestrava {

// Decodes a PNG image through libpng into 8-bit sRGB, with its transparency
// if it has any (RGBA8888, else RGB888). Bytes that are not a complete,
// valid PNG image give a null image. As libpng's simplified reader does,
// 16-bit images without gamma information are taken as linear.
QImage decodePng(QByteArrayView bytes);

} // namespace kestrava
