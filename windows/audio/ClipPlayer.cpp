#include "audio/ClipPlayerExit.h"
#include "audio/ClipPlayerThread.h"
#include "windows/audio/WaveOutPlayer.h"

#include <cstdio>

namespace kestrava {

ClipPlayerThread& makeClipPlayerThread(ClipPlayerFailureHandler onFailure) {
    return *new WaveOutPlayer(onFailure);
}

void exitProcessAfterClipPlayer(int exitCode) {
    if (endClipPlayer()) {
        ExitProcess(static_cast<UINT>(exitCode));
    }
    // Ended without notifying the DLLs, whose detach code may wait for a
    // lock the held thread holds.
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
    // TerminateProcess only starts the end of the process and returns; this
    // thread does nothing more and is ended with the rest.
    for (;;) {
        Sleep(INFINITE);
    }
}

} // namespace kestrava
