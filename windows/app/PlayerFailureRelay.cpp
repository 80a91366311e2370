#include "windows/app/PlayerFailureRelay.h"

#include "audio/ClipPlayerStart.h"
#include "audio/PlayerFailureHandOff.h"
#include "windows/app/FatalError.h"

#include <atomic>
#include <exception>
#include <new>
#include <windows.h>

namespace kestrava {

namespace {

constexpr UINT playerFailedMessage = WM_APP;

PlayerFailureHandOff handOff;
std::atomic<HWND> relayWindow{nullptr};

// Runs on the player thread, after all sound has stopped.
void relayPlayerFailure(std::exception_ptr failure) noexcept {
    if (!handOff.put(failure)) {
        return;
    }
    if (HWND window = relayWindow.load()) {
        PostMessageW(window, playerFailedMessage, 0, 0);
    }
}

// A posted message, so that every loop of the thread delivers it: the main
// loop, a message box's, the audition window's.
LRESULT CALLBACK relayProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::exception_ptr playerFailure =
        message == playerFailedMessage ? handOff.failure() : nullptr;
    if (playerFailure == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    try {
        std::rethrow_exception(playerFailure);
    } catch (const std::exception& failure) {
        reportHandlerFailure(failure);
    } catch (...) {
        reportFatalError(u"");
    }
    return 0;
}

} // namespace

void startClipPlayerWithFailureRelay() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = relayProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KestravaPlayerFailureRelay";
    RegisterClassW(&windowClass);
    // A message-only window: never shown, never enumerated as a top-level
    // window, so the shut-down sequence leaves it alone.
    relayWindow.store(CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0,
                                      HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr));
    startClipPlayer(relayPlayerFailure);
}

} // namespace kestrava
