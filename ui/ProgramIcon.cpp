#include "ui/ProgramIcon.h"

#include <QIcon>

// The resource lives in a static library, so nothing registers it unless
// asked to; the macro must be used outside any namespace.
static void registerIconResource() {
    Q_INIT_RESOURCE(ProgramIcon);
}

namespace kestrava {

QIcon programIcon() {
    registerIconResource();
    return QIcon(QStringLiteral(":/DEFAULT_ICON"));
}

} // namespace kestrava
