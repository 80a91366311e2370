#include "windows/ui/TopLevelWindow.h"

#include "windows/ui/Controls.h"

namespace kestrava {

namespace {

// What every top-level window of the program does alike: its controls'
// colours, and Esc, which closes the window when no control has the focus
// (the keys then reach the window itself).
bool handleAlike(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
        return colourControl(message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam),
                             result);
    case WM_KEYDOWN:
        if (wParam != VK_ESCAPE) {
            return false;
        }
        SendMessageW(window, WM_CLOSE, 0, 0);
        result = 0;
        return true;
    default:
        return false;
    }
}

LRESULT CALLBACK routeToHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* handler = reinterpret_cast<MessageHandler*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (handler == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Caught here: an exception must not unwind through the system's frames
    // that called the window procedure.
    try {
        LRESULT result = 0;
        if (handleAlike(window, message, wParam, lParam, result)) {
            return result;
        }
        return handler->handleMessage(message, wParam, lParam);
    } catch (...) {
        handler->reportFailure();
    }
    return 0;
}

} // namespace

WindowTie::~WindowTie() {
    if (m_window != nullptr && IsWindow(m_window)) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

HWND createTopLevelWindow(const TopLevelClass& windowClass, DWORD extendedStyle,
                          const wchar_t* title, DWORD style, MessageHandler& handler) {
    // Registering a class that is registered already fails harmlessly, so a
    // window that is made again needs no record of it.
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = DefWindowProcW;
    description.hInstance = GetModuleHandleW(nullptr);
    description.hIcon = windowClass.icon;
    description.hIconSm = windowClass.smallIcon;
    description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    description.lpszClassName = windowClass.name;
    RegisterClassExW(&description);

    HWND window = CreateWindowExW(extendedStyle, windowClass.name, title, style, 0, 0, 0, 0,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window != nullptr) {
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&handler));
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&routeToHandler));
    }
    return window;
}

} // namespace kestrava
