#include "app/Program.h"

#include "app/FailureMessage.h"
#include "audio/ClipPlayer.h"
#include "exam/ExamState.h"
#include "windows/app/FatalError.h"
#include "windows/app/PlayerFailureRelay.h"
#include "app/ShutdownList.h"
#include "audio/ClipPlayerExit.h"
#include "windows/system/KeepAwake.h"
#include "app/EventGate.h"
#include "windows/ui/MainWindow.h"

#include <cfenv>
#include <commctrl.h>
#include <memory>
#include <windows.h>

namespace kestrava {

namespace {

// What lives from start-up to shut-down. Held on the heap and never freed
// itself, so that exitProgram can run from inside a handler and still find
// everything.
struct ProgramObjects {
    std::unique_ptr<ExamState> state;
    std::unique_ptr<MainWindow> mainWindow;
};

ProgramObjects& programObjects() {
    static ProgramObjects* objects = new ProgramObjects;
    return *objects;
}

void releaseProgramExamState() {
    releaseExamState(*programObjects().state);
}

// Whatever top-level window of the thread is still open: the audition
// window or a message box.
BOOL CALLBACK destroyThreadWindow(HWND window, LPARAM) {
    DestroyWindow(window);
    return TRUE;
}

BOOL CALLBACK findShownWindow(HWND window, LPARAM shown) {
    if (IsWindowVisible(window)) {
        *reinterpret_cast<bool*>(shown) = true;
        return FALSE;
    }
    return TRUE;
}

void destroyWindows() {
    if (programObjects().mainWindow) {
        programObjects().mainWindow->destroy();
    }
    EnumThreadWindows(GetCurrentThreadId(), destroyThreadWindow, 0);
}

ProgramHooks programHooks() {
    return {
        .play = [](ClipId clip) { playClip(clip); },
        .exitProgram = [](int code) { exitProgram(code); },
        .keepSessionAwake = keepSystemAwake,
        .reportFailure = [](const std::exception& failure) { reportHandlerFailure(failure); },
    };
}

} // namespace

int runProgram() {
    ProgramObjects& objects = programObjects();
    try {
        // Inside the handler: no memory for the reserve ends in -1 as well.
        prepareFatalErrorReport();
        // The manifest asks for version 6 of the common controls; their
        // window classes are registered here.
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        std::fesetenv(FE_DFL_ENV);
        objects.state = std::make_unique<ExamState>();
        registerShutdownCallback(releaseProgramExamState);
        // The player connects to the audio stack in the background, so the
        // start announcement does not pay for it.
        startClipPlayerWithFailureRelay();

        objects.mainWindow = std::make_unique<MainWindow>(*objects.state, programHooks());
        objects.mainWindow->onMainWindowCreated();
        objects.mainWindow->showCentred();

        runEventLoop();
    } catch (const std::exception& failure) {
        // Start-up outside any window procedure (a failed memory request, a
        // timer the system would not make); the handlers' failures are
        // caught where the window called them.
        reportFailure(failure);
    }
    return 0;
}

void runEventLoop() {
    // With no window shown the loop would wait for a quit request that
    // nothing can send.
    bool windowShown = false;
    EnumThreadWindows(GetCurrentThreadId(), findShownWindow,
                      reinterpret_cast<LPARAM>(&windowShown));
    if (!windowShown) {
        reportFatalError(mainWindowNotCreatedMessage);
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void exitProgram(int exitCode) {
    shutEventGate();
    destroyWindows();
    shutdownList().run();
    exitProcessAfterClipPlayer(exitCode);
}

} // namespace kestrava
