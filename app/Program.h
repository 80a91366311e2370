#pragma once

namespace kestrava {

// The whole life of the program: start-up, the event loop, and the exit code.
int runProgram(int argc, char* argv[]);

} // namespace kestrava
