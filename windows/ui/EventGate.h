#pragma once

namespace kestrava {

// Whether a handler of the program may still run: open from start-up, shut
// for good when the shut-down begins.
bool eventGateOpen();
void shutEventGate();

} // namespace kestrava
