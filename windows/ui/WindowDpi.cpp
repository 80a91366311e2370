/*
 * Finds the pixel density a window is laid out for, and the system's metrics at a given density.
 * It uses the per-density functions from systemApi where they exist, else reads at the screen's
 * density and scales by hand. followDpiChange moves a window on WM_DPICHANGED.
 */
#include "windows/ui/WindowDpi.h"

#include "windows/system/SystemApi.h"
#include "windows/ui/Placement.h"

#include <initializer_list>

namespace kestrava {

namespace {

UINT systemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // A failed or zero reading falls back to 96 dots per inch.
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

// MulDiv rounds and keeps the sign, so a font height of -12 read at 96 becomes -18 at 144.
void scaleMetrics(NONCLIENTMETRICSW& metrics, int to, int from) {
    for (int* length : {&metrics.iBorderWidth, &metrics.iScrollWidth, &metrics.iScrollHeight,
                        &metrics.iCaptionWidth, &metrics.iCaptionHeight, &metrics.iSmCaptionWidth,
                        &metrics.iSmCaptionHeight, &metrics.iMenuWidth, &metrics.iMenuHeight,
                        &metrics.iPaddedBorderWidth}) {
        *length = MulDiv(*length, to, from);
    }
    for (LOGFONTW* font : {&metrics.lfCaptionFont, &metrics.lfSmCaptionFont, &metrics.lfMenuFont,
                           &metrics.lfStatusFont, &metrics.lfMessageFont}) {
        font->lfHeight = MulDiv(font->lfHeight, to, from);
        font->lfWidth = MulDiv(font->lfWidth, to, from);
    }
}

} // namespace

UINT windowDpi(HWND window) {
    const auto getDpiForWindow = systemApi().getDpiForWindow;
    return getDpiForWindow != nullptr ? getDpiForWindow(window) : systemDpi();
}

bool nonClientMetricsForDpi(NONCLIENTMETRICSW& metrics, UINT dpi) {
    // cbSize must be set before either call reads the structure.
    metrics.cbSize = sizeof metrics;
    const auto forDpi = systemApi().systemParametersInfoForDpi;
    if (forDpi != nullptr) {
        return forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi) != FALSE;
    }
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) == FALSE) {
        return false;
    }
    scaleMetrics(metrics, static_cast<int>(dpi), static_cast<int>(systemDpi()));
    return true;
}

DpiChange followDpiChange(HWND window, int width, int height, WPARAM wParam, LPARAM lParam) {
    // The new density is in the high word of wParam, and lParam points to the rectangle the system
    // suggests.
    const UINT dpi = HIWORD(wParam);
    const auto* suggested = reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(window, nullptr, suggested->left, suggested->top, scaled(width, dpi),
                 scaled(height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    return {dpi, {suggested->left, suggested->top}};
}

} // namespace kestrava
