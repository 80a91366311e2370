#pragma once

#include <windows.h>

namespace kestrava {

// Ends the process with `exitCode` once the clip player has cut every clip
// and its thread has ended, waiting for it at most a second. A thread that
// has not ended by then is held inside the audio output (a frozen sound
// server holds the opening of an output for as long as the freeze lasts):
// the process is then ended without notifying its DLLs, whose detach code
// may wait for a lock that thread holds. Standard output is flushed first.
[[noreturn]] void exitProcessAfterClipPlayer(UINT exitCode);

} // namespace kestrava
