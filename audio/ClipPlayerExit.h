#pragma once

namespace kestrava {

// Ends the process with `exitCode` once the clip player has cut every clip
// and its thread has ended, waiting for it at most exitWaitLimit. A thread
// that has not ended by then is held inside the audio output: the process
// then ends without running the exit handlers and destructors of the
// libraries, which may wait for a lock that thread holds. Standard output is
// flushed first, and the exit code is kept either way.
[[noreturn]] void exitProcessAfterClipPlayer(int exitCode);

} // namespace kestrava
