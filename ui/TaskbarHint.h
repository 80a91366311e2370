#pragma once

class QWidget;

namespace kestrava {

// Asks the window manager to leave the window off the taskbar and the pager
// (_NET_WM_STATE_SKIP_TASKBAR/_SKIP_PAGER on X11). Must be called before the
// window is first shown; does nothing on other platforms.
void keepOffTaskbar(QWidget* window);

} // namespace kestrava
