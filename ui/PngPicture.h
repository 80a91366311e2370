#pragma once

#include <QByteArrayView>
#include <QImage>

namespace kestrava {

// Decodes a PNG image through libpng into 8-bit RGB. Bytes that are not a
// complete, valid PNG image give a null image.
QImage decodePng(QByteArrayView bytes);

} // namespace kestrava
