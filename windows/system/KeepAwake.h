#pragma once

#include <windows.h>

namespace kestrava {

// While true, neither the system nor the display goes to sleep for want of
// input; false gives that back. The request belongs to the calling thread
// and ends with it, so it is made from the user-interface thread.
void keepSystemAwake(bool awake);

// The function keepSystemAwake calls, SetThreadExecutionState unless a test
// puts a recorder in its place.
using ExecutionStateFunction = EXECUTION_STATE(WINAPI*)(EXECUTION_STATE);
void setExecutionStateFunction(ExecutionStateFunction function);

} // namespace kestrava
