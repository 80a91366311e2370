#pragma once

#include <exception>
#include <string_view>

namespace kestrava {

// Sets aside the memory the box needs, so that it can be shown when memory
// has run out. Called once at start-up.
void prepareFatalErrorReport();

// Shows the task-modal box "错误" with the error icon, then ends the process
// with exit code -1 without running the shut-down list. Where the box
// cannot be shown, or a report is already under way, the box text goes to
// stderr, the earlier report's where there is one, and the process ends
// with -1 at once.
[[noreturn]] void reportFatalError(std::u16string_view message);

// reportFatalError with the message of the failure (FailureMessage).
[[noreturn]] void reportFailure(const std::exception& failure);

// A failure that has unwound out of a handler, a paint or a layout. While
// the box of an earlier report is up (the countdown keeps ticking behind
// it), it is left there and this returns: the box already tells what went
// wrong and stays until it is read, and the process ends then. Anything
// else is reported with the box.
void reportHandlerFailure(const std::exception& failure);

} // namespace kestrava
