/*
 * Lets the player thread post a failure to a window that the user-interface thread registers,
 * without a lock.
 */
#include "windows/audio/PlayerFailure.h"

#include <atomic>

namespace kestrava {

namespace {

std::atomic<HWND> failureWindow = nullptr;
std::atomic<UINT> failureMessage = 0;

} // namespace

void setPlayerFailureMessage(HWND window, UINT message) {
    // The message is stored first, so a window read as set comes with its message.
    failureMessage = message;
    failureWindow = window;
}

void reportPlayerFailure() {
    if (const HWND window = failureWindow.load()) {
        PostMessageW(window, failureMessage.load(), 0, 0);
    }
}

} // namespace kestrava
