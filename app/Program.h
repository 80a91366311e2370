#pragma once

#include <string_view>

namespace kestrava {

// The whole life of the program up to the end of its event loop: the
// start-up steps, then the loop. Returns 0 once the loop has ended; the
// caller then runs the shut-down sequence through exitProgram.
int runProgram();

// Dispatches the user-interface thread's events until a quit request
// arrives. With no window open it is not entered: that is a start-up whose
// main window could not be made, a fatal error.
void runEventLoop();

// Runs the shut-down sequence and ends the process with the code; -1 gives
// the exit code with all bits set.
[[noreturn]] void exitProgram(int exitCode);

// Shows the fatal-error box with `message` and ends the process with -1
// (ProgramLife::reportFatalError).
[[noreturn]] void reportFatalError(std::u16string_view message);

} // namespace kestrava
