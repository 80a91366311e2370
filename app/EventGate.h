#pragma once

namespace kestrava {

// Whether the program's handlers may still run. Open from process start;
// the shut-down sequence shuts it for good before it destroys the windows.
bool eventGateOpen();
void shutEventGate();

} // namespace kestrava
