#pragma once

#include <QByteArray>

namespace kestrava {

// The parts of the environment that decide which Qt platform plugin the
// program runs on.
struct PlatformEnvironment {
    QByteArray qtQpaPlatform; // QT_QPA_PLATFORM
    QByteArray display;       // DISPLAY
};

// The value to give QT_QPA_PLATFORM before Qt starts, or an empty value to
// leave the environment as it is. A user's own QT_QPA_PLATFORM is kept.
// Otherwise the X11 plugin comes first wherever an X server is named (an
// X session, or XWayland on every major Wayland desktop): only there can
// the program centre its window and keep it from being moved. Qt tries the
// plugins of the ';'-separated list in order, so a DISPLAY that no server
// answers still ends on Wayland.
QByteArray choosePlatform(const PlatformEnvironment& environment);

} // namespace kestrava
