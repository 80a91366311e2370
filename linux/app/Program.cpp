#include "app/Program.h"

#include "app/SystemFace.h"
#include "audio/ClipPlayer.h"
#include "exam/ExamState.h"
#include "linux/app/AfterFirstPaint.h"
#include "linux/app/FatalError.h"
#include "linux/app/PlatformChoice.h"
#include "linux/app/PlayerFailureWake.h"
#include "linux/app/ProgramApplication.h"
#include "linux/app/QtTranslation.h"
#include "linux/app/SessionBusProbe.h"
#include "linux/app/SessionInhibitor.h"
#include "linux/ui/MainWindow.h"
#include "linux/ui/WindowStyle.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

namespace kestrava {

namespace {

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

// The program's life in Qt. What it holds lives from start-up to the end of
// the process: the face is never destroyed, so that exitProgram can run from
// inside the event loop and still find everything, and nothing is destroyed
// behind its back at exit.
class QtFace final : public SystemFace {
public:
    void noteBoxThread() override { noteFatalErrorBoxThread(); }
    bool boxPossibleHere() override { return fatalErrorBoxPossibleHere(); }

    void prepareWindowLayer() override {
        giveUpSilentSessionBus();
        choosePlatformPlugin();
        // The menu stays in the window, where the layout has it: a desktop's
        // global menu would take it out, and Qt asks the session bus for
        // one, waiting for the answer, as the menu bar is made.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
        m_application = std::make_unique<ProgramApplication>(m_argumentCount, m_arguments);
        loadQtTranslation();
        // Qt's own windows and menus (message boxes, the edit boxes' context
        // menu) draw their Chinese in the program's control face too.
        QApplication::setFont(guiFont());
    }

    void showMainWindow() override {
        m_sessionInhibitor = std::make_unique<SessionInhibitor>();
        m_mainWindow = std::make_unique<MainWindow>(
            programExamState(), [](ClipId clip) { playClip(clip); }, exitProgram,
            [this](bool awake) { m_sessionInhibitor->keepAwake(awake); });
        m_mainWindow->onMainWindowCreated();
        m_mainWindow->showCentred();
    }

    void afterFirstPaint(void (*work)()) override { runAfterFirstPaint(*m_mainWindow, work); }

    bool windowShown() override {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(),
                           [](const QWidget* window) { return window->isVisible(); });
    }

    void runEventLoop() override {
        QApplication::exec();
        m_loopEnded = true;
    }

    void makePlayerFailureWake(void (*onWoken)()) override {
        kestrava::makePlayerFailureWake(onWoken);
    }
    void wakeForPlayerFailure() noexcept override { kestrava::wakeForPlayerFailure(); }

    bool showFatalBox(const FatalErrorText& text) override {
        showFatalErrorBox(text);
        return true;
    }

    void destroyWindows() override {
        if (QApplication::instance() == nullptr) {
            return;
        }
        m_mainWindow.reset();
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

    void releaseWindowLayer(int exitCode) override {
        // Nothing is left to release that the end of the process does not;
        // the buses' teardown alone would wait, for as long as a bus keeps
        // silent.
        if (m_sessionInhibitor && m_sessionInhibitor->connecting()) {
            std::fflush(nullptr);
            std::_Exit(exitCode);
        }
        // Called from a handler, or from a fatal error during start-up, the
        // application object has frames further up this stack, inside its
        // loop or sending an event; ending the process releases it then.
        if (m_loopEnded) {
            m_application.reset();
        }
    }

private:
    // QApplication keeps a reference to its argument count. Only the
    // program's name is passed: the command line is ignored, Qt's own
    // options included.
    int m_argumentCount = 1;
    char m_programName[9] = "kestrava";
    char* m_arguments[2] = {m_programName, nullptr};
    std::unique_ptr<ProgramApplication> m_application;
    // Outlives the main window: what it holds ends with the process.
    std::unique_ptr<SessionInhibitor> m_sessionInhibitor;
    std::unique_ptr<MainWindow> m_mainWindow;
    // Set once the loop has returned: only from then on is no frame of the
    // application's further up the stack.
    bool m_loopEnded = false;
};

} // namespace

ProgramFace& programFace() {
    alignas(QtFace) static unsigned char storage[sizeof(QtFace)];
    static QtFace* const face = new (storage) QtFace;
    return *face;
}

} // namespace kestrava
