#include "app/Program.h"

#include "app/FailureMessage.h"
#include "linux/app/AfterFirstPaint.h"
#include "linux/app/FatalError.h"
#include "linux/app/PlatformChoice.h"
#include "linux/app/PlayerFailureRelay.h"
#include "linux/app/ProgramApplication.h"
#include "linux/app/QtTranslation.h"
#include "linux/app/SessionBusProbe.h"
#include "linux/app/SessionInhibitor.h"
#include "app/ShutdownList.h"
#include "audio/ClipPlayer.h"
#include "audio/ClipPlayerExit.h"
#include "exam/ExamState.h"
#include "app/EventGate.h"
#include "linux/ui/MainWindow.h"
#include "linux/ui/WindowStyle.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cfenv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kestrava {

namespace {

// What lives from start-up to shut-down. Held on the heap and never freed
// itself, so that exitProgram can run from inside the event loop and still
// find everything, and nothing is destroyed behind its back at exit.
struct ProgramObjects {
    // QApplication keeps a reference to its argument count. Only the
    // program's name is passed: the command line is ignored, Qt's own
    // options included.
    int argumentCount = 1;
    char programName[9] = "kestrava";
    char* arguments[2] = {programName, nullptr};
    std::unique_ptr<ProgramApplication> application;
    std::unique_ptr<ExamState> state;
    std::unique_ptr<MainWindow> mainWindow;
    // Outlives the main window: what it holds ends with the process.
    std::unique_ptr<SessionInhibitor> sessionInhibitor;
    // Set once runProgram has returned to main: only from then on is no
    // frame of the application's further up the stack.
    bool runProgramReturned = false;
};

ProgramObjects& programObjects() {
    static ProgramObjects* objects = new ProgramObjects;
    return *objects;
}

void releaseProgramExamState() {
    releaseExamState(*programObjects().state);
}

void destroyWindows() {
    programObjects().mainWindow.reset();
    // Whatever else is still open (the audition window, a message box);
    // deleting one window may delete another, hence the guarded pointers.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        windows.append(window);
    }
    for (const QPointer<QWidget>& window : windows) {
        delete window.data();
    }
}

// Qt picks its platform plugin from QT_QPA_PLATFORM when the application
// object is made; the command line, where -platform would go, is ignored.
void choosePlatformPlugin() {
    const QByteArray choice = choosePlatform({qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY")});
    if (!choice.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", choice);
    }
}

// How long the session bus may take over the first line of its handshake.
// A bus that answers does so within milliseconds; the window still comes up
// well within a second after a bus that does not.
constexpr std::chrono::milliseconds sessionBusPatience{500};

// Qt reaches the session bus from the user-interface thread, its
// accessibility bridge as the first window is built, and waits for it
// without end. A bus that has not answered within the patience is given up
// for this run before Qt starts: the address becomes one that libdbus
// refuses at once, so the window, the countdown and the sound go on without
// accessibility and without the session's keep-awake services.
void giveUpSilentSessionBus() {
    SessionBusProbe probe(
        sessionBusSocket(qgetenv("DBUS_SESSION_BUS_ADDRESS"), qgetenv("XDG_RUNTIME_DIR")),
        sessionBusPatience);
    if (probe.silent()) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    }
}

} // namespace

int runProgram() {
    ProgramObjects& objects = programObjects();
    // Everything from here on is inside the handler: a failure before the
    // application exists (no memory for the reserve, no thread for the bus's
    // probe) ends with its text on stderr and -1, not in std::terminate.
    try {
        prepareFatalErrorReport();
        giveUpSilentSessionBus();
        choosePlatformPlugin();
        // The menu stays in the window, where the layout has it: a desktop's
        // global menu would take it out, and Qt asks the session bus for
        // one, waiting for the answer, as the menu bar is made.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
        objects.application =
            std::make_unique<ProgramApplication>(objects.argumentCount, objects.arguments);
        std::fesetenv(FE_DFL_ENV);
        loadQtTranslation();
        // Qt's own windows and menus (message boxes, the edit boxes' context
        // menu) draw their Chinese in the program's control face too.
        QApplication::setFont(guiFont());
        objects.state = std::make_unique<ExamState>();
        registerShutdownCallback(releaseProgramExamState);

        objects.sessionInhibitor = std::make_unique<SessionInhibitor>();
        objects.mainWindow = std::make_unique<MainWindow>(
            *objects.state, [](ClipId clip) { playClip(clip); }, exitProgram,
            [](bool awake) { programObjects().sessionInhibitor->keepAwake(awake); });
        objects.mainWindow->onMainWindowCreated();
        objects.mainWindow->showCentred();
        // No clip can be asked for before the window is there. Started
        // earlier, the player thread would open libpulse and connect while
        // the window is built, taking the processor and the dynamic loader's
        // lock from it.
        runAfterFirstPaint(*objects.mainWindow, startClipPlayerWithFailureRelay);

        runEventLoop();
    } catch (const std::exception& failure) {
        // Start-up outside any event; the handlers' failures end in
        // ProgramApplication::notify.
        reportFailure(failure);
    }
    objects.runProgramReturned = true;
    return 0;
}

void runEventLoop() {
    // With no window shown the loop would wait for a quit request that
    // nothing can send.
    const QWidgetList windows = QApplication::topLevelWidgets();
    if (std::none_of(windows.begin(), windows.end(),
                     [](const QWidget* window) { return window->isVisible(); })) {
        reportFatalError(mainWindowNotCreatedMessage);
    }
    QApplication::exec();
}

void exitProgram(int exitCode) {
    shutEventGate();
    if (QApplication::instance() != nullptr) {
        destroyWindows();
    }
    shutdownList().run();
    ProgramObjects& objects = programObjects();
    // Nothing is left to release that the end of the process does not; the
    // buses' teardown alone would wait, for as long as a bus keeps silent.
    if (objects.sessionInhibitor && objects.sessionInhibitor->connecting()) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    // Called from a handler, or from a fatal error during start-up, the
    // application object has frames further up this stack, inside its loop
    // or sending an event; ending the process releases it then.
    if (objects.runProgramReturned) {
        objects.application.reset();
    }
    exitProcessAfterClipPlayer(exitCode);
}

} // namespace kestrava
