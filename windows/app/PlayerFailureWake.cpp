#include "windows/app/PlayerFailureWake.h"

#include "app/ProgramLife.h"

#include <atomic>
#include <system_error>
#include <windows.h>

namespace kestrava {

namespace {

constexpr UINT playerFailedMessage = WM_APP;

std::atomic<HWND> wakeWindow{nullptr};
void (*wokenWork)() = nullptr;

LRESULT CALLBACK wakeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != playerFailedMessage) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Caught here: an exception must not unwind through the system's frames
    // that called the window procedure.
    try {
        wokenWork();
    } catch (...) {
        programLife().reportFailureInFlight();
    }
    return 0;
}

} // namespace

void makePlayerFailureWake(void (*onWoken)()) {
    wokenWork = onWoken;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = wakeProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KestravaPlayerFailureRelay";
    RegisterClassW(&windowClass);
    // A message-only window: never shown, never enumerated as a top-level
    // window, so the shut-down sequence leaves it alone.
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
    }
    wakeWindow.store(window);
}

void wakeForPlayerFailure() noexcept {
    PostMessageW(wakeWindow.load(), playerFailedMessage, 0, 0);
}

} // namespace kestrava
