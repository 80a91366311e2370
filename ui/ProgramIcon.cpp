#include "ui/ProgramIcon.h"

#include "ui/PngPicture.h"

#include <QIcon>
#include <QPixmap>
#include <QResource>

// The resource lives in a static library, so nothing registers it unless
// asked to; the macro must be used outside any namespace.
static void registerIconResource() {
    Q_INIT_RESOURCE(ProgramIcon);
}

namespace kestrava {

QIcon programIcon() {
    registerIconResource();
    // Decoded through libpng, as the audition picture is: going through a
    // file name makes Qt consult the MIME database and scan its image-format
    // plugins first, which costs the start-up several milliseconds for one
    // small PNG.
    const QResource icon(QStringLiteral(":/DEFAULT_ICON"));
    return QIcon(QPixmap::fromImage(decodePng(icon.uncompressedData())));
}

} // namespace kestrava
