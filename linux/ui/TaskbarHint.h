#pragma once

class QWindow;

namespace kestrava {

// Asks the window manager to leave the window off the taskbar and the pager
// (_NET_WM_STATE_SKIP_TASKBAR/_SKIP_PAGER on X11). Must be called before the
// window is first shown; does nothing on other platforms.
void keepOffTaskbar(QWindow& window);

// Gives the window an empty title on X11 (WM_NAME and _NET_WM_NAME), where
// Qt would put the application's name; does nothing on other platforms.
void showNoTitle(QWindow& window);

} // namespace kestrava
