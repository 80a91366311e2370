#pragma once

#include "audio/ClipHandOver.h"
#include "audio/ClipPlayerStart.h"

#include <chrono>

namespace kestrava {

// The thread that sounds the clips handed over, as each program makes it on
// its own audio output.
class ClipPlayerThread {
public:
    virtual ClipHandOver& handOver() = 0;
    // Waits for the thread, which has stopped taking clips
    // (ClipHandOver::closed), to end.
    virtual void join() = 0;
    // False in a process forked from the one that started the thread: there
    // is no thread there to wait for.
    virtual bool runsHere() const = 0;

protected:
    ~ClipPlayerThread() = default;
};

// Made by each program: the process-wide player thread, started. Called
// once, at the first need; the player is never destroyed, since a clip may
// be asked for, or cut, from anywhere up to the end. Throws
// std::system_error when no thread can be had, std::bad_alloc when no
// memory.
ClipPlayerThread& makeClipPlayerThread(ClipPlayerFailureHandler onFailure);

// How long the end of the program waits for the player thread to cut its
// clips and end. A working output takes a few milliseconds per clip, even
// under load; a thread still busy after this long is held inside the audio
// output and would keep the exit waiting for as long as the output does.
inline constexpr std::chrono::milliseconds exitWaitLimit{1000};

// Asks the player thread to cut every clip and end, and waits for it, at
// most exitWaitLimit; false when it has not ended. True at once when there
// is no player thread in this process. Runs by itself at exit() too, before
// the libraries' own exit handlers: a player thread still inside the audio
// library would find it torn down under it. A thread held beyond the limit
// is left to the end of the process there, since the exit code is not known
// and the process cannot be ended the way exitProcessAfterClipPlayer ends it.
bool endClipPlayer();

} // namespace kestrava
