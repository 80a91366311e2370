#include "linux/ui/PngPicture.h"

#include <png.h>

namespace kestrava {

QImage decodePng(QByteArrayView bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // The simplified API keeps its errors in the png_image instead of
    // longjmp-ing through our frames or printing them.
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        return {};
    }
    // Transparency (an alpha channel or a tRNS chunk) is kept, unassociated
    // as PNG stores it; an opaque image gets no alpha channel to carry.
    const bool transparent = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = transparent ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    QImage result(static_cast<int>(image.width), static_cast<int>(image.height),
                  transparent ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (result.isNull()) {
        png_image_free(&image);
        return {};
    }
    // QImage pads each row to four bytes; the stride counts components, which
    // are bytes here. png_image_finish_read releases the image either way.
    if (png_image_finish_read(&image, nullptr, result.bits(), result.bytesPerLine(), nullptr) ==
        0) {
        return {};
    }
    return result;
}

} // namespace kestrava
