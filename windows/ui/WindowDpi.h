#pragma once

#include <windows.h>

namespace kestrava {

// The pixel density `window` is laid out for: its monitor's, where the
// system tells it per window (Windows 10 1607 and later); else the
// system's, the one Windows 7 and 8 give a program that is aware of it.
// A later change of monitor comes as WM_DPICHANGED, which carries the new
// density itself.
UINT windowDpi(HWND window);

// Handles WM_DPICHANGED for a window whose outer size at 96 dots per inch
// is `width` × `height`: it goes where the system suggests, at its size for
// the new density. Returns the new density and the window's new top-left
// corner.
struct DpiChange {
    UINT dpi;
    POINT place;
};
DpiChange followDpiChange(HWND window, int width, int height, WPARAM wParam, LPARAM lParam);

// The system's metrics of captions, menus and message boxes at `dpi`.
// Without SystemParametersInfoForDpi they are read at the system's density
// and scaled to `dpi`, as that function would give them.
bool nonClientMetricsForDpi(NONCLIENTMETRICSW& metrics, UINT dpi);

} // namespace kestrava
