#pragma once

#include "audio/ClipId.h"

#include <functional>

namespace kestrava {

// What the windows need from the program around them.
struct ProgramHooks {
    // Sounds a clip and returns at once.
    std::function<void(ClipId)> play;
    // The exit command: ends the process with the code; never returns.
    std::function<void(int)> exitProgram;
    // Asks the system to stay awake (true from the start of an exam) or lets
    // it sleep again.
    std::function<void(bool)> keepSessionAwake;
    // Called inside the catch handler of a failure that left a handler, a
    // paint or a layout (out of memory, a timer the system would not make),
    // whatever was thrown: reports it and ends the process, or, while the
    // box of an earlier failure is up, leaves it there and returns.
    std::function<void()> reportFailure;
};

} // namespace kestrava
