#pragma once

#include "app/FatalReport.h"
#include "app/ProgramFace.h"
#include "audio/PlayerFailureHandOff.h"

#include <exception>
#include <string_view>

namespace kestrava {

// The program's life over its face: start-up, the event loop, the orderly
// shut-down and the fatal path, in that order and by the same rules in both
// programs. One life per process; it carries the player thread's failure to
// the user-interface thread, so it must outlive the player.
class ProgramLife {
public:
    ProgramLife(ProgramFace& face, FatalReport& report);
    ProgramLife(const ProgramLife&) = delete;
    ProgramLife& operator=(const ProgramLife&) = delete;

    // runProgram: the start-up steps, then the loop; 0 once it has ended.
    int run();
    // runEventLoop: a fatal error where no window is shown, since the loop
    // would then wait for a quit request that nothing can send.
    void runEventLoop();
    // exitProgram: the orderly shut-down, then the end of the process.
    [[noreturn]] void exit(int exitCode);

    // Sets memory aside for the fatal-error box, which is often needed
    // exactly when memory has run out, and notes the calling thread as the
    // one that may show it. The first step of start-up.
    void prepareFatalPath();
    // Starts the clip player with the handler that brings a failure of its
    // thread to the fatal-error box. The wake-up that handler needs is made
    // first, so the player never runs without it: where the system will not
    // make it, this throws, and the failure ends the program like any other.
    void startClipPlayer();

    // Shows the fatal-error box with `message`, then shuts down without the
    // shut-down list and ends the process with -1. Where no box can be shown
    // (off the box's thread, before the window layer, while the box of an
    // earlier failure is up, or when the box itself fails) the box text goes
    // to stderr, the first failure's where there is one, and the process
    // ends with -1 at once.
    [[noreturn]] void reportFatalError(std::u16string_view message);
    // Inside the catch handler of a failure that has unwound out of a
    // handler, a paint or any other event from `site`; whatever was thrown,
    // the box tells it (failureInFlight). While the box of an earlier
    // failure is up, a failure of the program (the countdown keeps ticking
    // behind it) is left there and this returns: the box already tells what
    // went wrong and stays until it is read. Anything else ends the process
    // as reportFatalError does.
    void reportFailureInFlight(FailureSite site = FailureSite::Program);

private:
    FailureSite siteHere(FailureSite site);
    bool takeFailure(std::u16string_view message, FailureSite site);
    [[noreturn]] void showBoxAndExit();
    void shutDown(int exitCode);
    [[noreturn]] void endProcess(int exitCode);
    // With the first failure's text.
    [[noreturn]] void endWithoutBox();

    static void startCurrentClipPlayer();
    static void onPlayerFailure(std::exception_ptr failure) noexcept;
    static void onPlayerFailureWoken();

    ProgramFace& m_face;
    FatalReport& m_report;
    PlayerFailureHandOff m_playerFailure;
};

// The program's one life, over programFace() and fatalReport(); defined
// with runProgram and the rest of Program.h.
ProgramLife& programLife();

} // namespace kestrava
