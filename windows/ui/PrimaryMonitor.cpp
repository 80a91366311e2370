#include "windows/ui/PrimaryMonitor.h"

#include <windows.h>

namespace kestrava {

ScreenPoint centredOnPrimaryMonitor(int width, int height) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& screen = monitor.rcMonitor;
    return centredTopLeft(screen.left, screen.top, screen.right - screen.left,
                          screen.bottom - screen.top, width, height);
}

} // namespace kestrava
