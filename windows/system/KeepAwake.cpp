#include "windows/system/KeepAwake.h"

namespace kestrava {

namespace {

ExecutionStateFunction setExecutionState = &SetThreadExecutionState;

} // namespace

void keepSystemAwake(bool awake) {
    // ES_CONTINUOUS makes the state last until the next call instead of
    // only resetting the idle timers once.
    setExecutionState(awake ? ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED
                            : ES_CONTINUOUS);
}

void setExecutionStateFunction(ExecutionStateFunction function) {
    setExecutionState = function;
}

} // namespace kestrava
