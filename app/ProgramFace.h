#pragma once

#include "app/FatalErrorText.h"
#include "audio/ClipPlayerStart.h"

#include <string_view>

namespace kestrava {

// What a front end does for the program's life (ProgramLife), each step in
// its own toolkit. The order of the steps, the rules of the fatal path and
// the moment the clip player starts are the life's; a face only carries them
// out. Every call but wakeForPlayerFailure comes on the user-interface
// thread.
class ProgramFace {
public:
    // Notes the calling thread as the one that may show the fatal-error box.
    virtual void noteBoxThread() = 0;
    // Whether the fatal-error box can be shown from the calling thread: it is
    // the one noted, and the window layer exists.
    virtual bool boxPossibleHere() = 0;

    // Makes the window layer ready: what the toolkit needs before any window.
    virtual void prepareWindowLayer() = 0;
    // Builds MainWindow hidden over the program's ExamState, raises its
    // created event and shows it centred.
    virtual void showMainWindow() = 0;
    // Runs `work` once, from the event loop, after the main window's first
    // paint has gone to the screen.
    virtual void afterFirstPaint(void (*work)()) = 0;
    // Whether any window of the program is shown.
    virtual bool windowShown() = 0;
    // Dispatches the user-interface thread's events until a quit request.
    virtual void runEventLoop() = 0;

    // Makes the wake-up by which a failure of the player thread reaches the
    // user-interface thread: from then on each wakeForPlayerFailure has
    // `onWoken` run there, from the event loop or any nested one. Throws
    // std::system_error where the system will not make it.
    virtual void makePlayerFailureWake(void (*onWoken)()) = 0;
    // From the player thread: allocates nothing, throws nothing.
    virtual void wakeForPlayerFailure() noexcept = 0;
    // startClipPlayer of audio/ClipPlayerStart.h.
    virtual void startClipPlayer(ClipPlayerFailureHandler onFailure) = 0;

    // Shows the task-modal box "错误" with the error icon and `text`, and
    // returns once it has been closed; false where it could not be shown.
    // Failures of the program's handlers while it is up come back through
    // ProgramLife::reportFailureInFlight.
    virtual bool showFatalBox(const FatalErrorText& text) = 0;

    // Destroys every window still open.
    virtual void destroyWindows() = 0;
    // Releases what the window layer holds that the end of the process would
    // not; where that would wait (a bus that keeps silent), ends the process
    // with `exitCode` at once instead.
    virtual void releaseWindowLayer(int exitCode) = 0;
    // Ends the process with `exitCode` once the clip player has cut every
    // clip (exitProcessAfterClipPlayer).
    [[noreturn]] virtual void endProcess(int exitCode) = 0;
    // Writes `text` to stderr and ends the process with -1 at once
    // (endWithoutBox).
    [[noreturn]] virtual void endWithoutBox(std::u16string_view text) = 0;

protected:
    ~ProgramFace() = default;
};

// The program's face, defined once by each front end.
ProgramFace& programFace();

} // namespace kestrava
