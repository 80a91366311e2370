#pragma once

#include <exception>
#include <string_view>

class QObject;

namespace kestrava {

// Sets memory aside for the fatal-error box, which is often needed exactly
// when memory has run out, and notes the calling thread as the one that may
// show it. Called once, at start-up, on the user-interface thread.
void prepareFatalErrorReport();

// Shows the fatal-error box, then shuts down without the shut-down list and
// ends the process with exit code -1. Where no box can be shown (off the
// user-interface thread, without an application, while the box of an
// earlier report is up, or when the box itself fails) the box text goes to
// stderr, the earlier report's where there is one, and the process ends
// with -1 at once.
[[noreturn]] void reportFatalError(std::u16string_view message);

// reportFatalError with the message of the failure (FailureMessage).
[[noreturn]] void reportFailure(const std::exception& failure);

// A failure that has unwound out of an event sent to `receiver`. While the
// fatal-error box of an earlier report is up, a failure outside the box
// (the countdown keeps ticking behind it) is left there and this returns:
// the box already tells what went wrong and stays until it is read, and
// the process ends then. A failure of the box's own events ends the
// process with the earlier text on stderr. Anything else is reported with
// the box.
void reportFailedEvent(const std::exception& failure, const QObject* receiver);

} // namespace kestrava
