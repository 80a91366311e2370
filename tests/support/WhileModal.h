#pragma once

#include <functional>

class QWidget;

namespace kestrava {

// Runs `inside` with the modal window as soon as one of the given class is up
// (polled from the nested loop that shows it), then lets `open` return. A
// window still open after a failed check is closed, and a watchdog closes one
// that stays open, so that a fault shows as a failure, not as a hang. True if
// such a window came up; a caller that expects one checks it.
bool whileModal(const char* className, const std::function<void()>& open,
                const std::function<void(QWidget*)>& inside);

} // namespace kestrava
