#pragma once

#include "audio/ClipId.h"

#include <functional>
#include <new>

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
    // A handler ran out of memory: reports it and ends the process.
    std::function<void(const std::bad_alloc&)> reportAllocationFailure;
};

} // namespace kestrava
