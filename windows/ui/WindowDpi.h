#pragma once

#include <windows.h>

namespace kestrava {

// The pixel density `window` is laid out for: its monitor's, where the
// system tells it per window (Windows 10 1607 and later); else the
// system's, the one Windows 7 and 8 give a program that is aware of it.
// A later change of monitor comes as WM_DPICHANGED, which carries the new
// density itself.
UINT windowDpi(HWND window);

// The system's metrics of captions, menus and message boxes at `dpi`.
// Without SystemParametersInfoForDpi they are read at the system's density
// and scaled to `dpi`, as that function would give them.
bool nonClientMetricsForDpi(NONCLIENTMETRICSW& metrics, UINT dpi);

} // namespace kestrava
