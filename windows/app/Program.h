#pragma once

namespace kestrava {

// The whole life of the program: start-up, the event loop, and 0 once the
// loop has ended. The shut-down sequence runs when its caller passes the
// result to exitProgram.
int runProgram();

// Retrieves and dispatches the messages of the user-interface thread until
// a quit request arrives. With no window shown it is not entered: that is a
// start-up whose main window could not be made, a fatal error.
void runEventLoop();

// Runs the shut-down sequence and ends the process with the code; -1 gives
// the exit code with all 32 bits set.
[[noreturn]] void exitProgram(int exitCode);

} // namespace kestrava
