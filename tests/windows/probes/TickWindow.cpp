/*
 * Gives a probe a window that forwards each tickMessage to the handler stored in its user data and
 * ends the message loop once it closes. closeAfter starts a one-shot timer; on the timer the
 * window destroys itself, and WM_DESTROY posts the quit message that makes GetMessageW return 0
 * and runMessageLoop return. createTickWindow has to store the handler before any tick reaches the
 * window.
 */
#include "tests/windows/probes/TickWindow.h"

namespace kestrava::probe {

namespace {

constexpr UINT_PTR closeTimer = 1;

using TickHandler = void (*)(HWND);

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case tickMessage:
        reinterpret_cast<TickHandler>(GetWindowLongPtrW(window, GWLP_USERDATA))(window);
        return 0;
    case WM_TIMER:
        // Any WM_TIMER is taken to be the close timer, the only timer this window sets.
        KillTimer(window, closeTimer);
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

HWND createTickWindow(const wchar_t* className, const wchar_t* title, void (*onTick)(HWND)) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &windowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);
    HWND window = CreateWindowW(className, title, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                nullptr, windowClass.hInstance, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(onTick));
    return window;
}

void closeAfter(HWND window, UINT milliseconds) {
    SetTimer(window, closeTimer, milliseconds, nullptr);
}

void runMessageLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace kestrava::probe
