#include "linux/ui/ProgramIcon.h"

#include "linux/ui/PngPicture.h"

#include <QIcon>
#include <QPixmap>
#include <QResource>

namespace kestrava {

QIcon programIcon() {
    // 16 to 32 px serve title bars and task lists at 1x, 64 px the same at
    // 2x; the window manager scales between them. Larger renders would only
    // lengthen start-up and the icon property sent to the X server.
    static constexpr int sizes[] = {16, 24, 32, 48, 64};
    QIcon icon;
    for (const int size : sizes) {
        // Decoded through libpng, as the audition picture is: going through
        // a file name makes Qt consult the MIME database and scan its
        // image-format plugins first, which costs the start-up several
        // milliseconds.
        const QResource png(QStringLiteral(":/icon/hicolor/%1x%1/apps/kestrava.png").arg(size));
        icon.addPixmap(QPixmap::fromImage(decodePng(png.uncompressedData())));
    }
    return icon;
}

} // namespace kestrava
