#include "linux/app/PlatformChoice.h"

namespace kestrava {

QByteArray choosePlatform(const PlatformEnvironment& environment) {
    if (!environment.qtQpaPlatform.isEmpty()) {
        return {};
    }
    if (!environment.display.isEmpty()) {
        return QByteArrayLiteral("xcb;wayland");
    }
    // Without DISPLAY the X11 plugin has no server to connect to.
    return QByteArrayLiteral("wayland");
}

} // namespace kestrava
