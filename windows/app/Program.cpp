#include "app/Program.h"

#include "app/ProgramLife.h"
#include "app/SystemFace.h"
#include "audio/ClipPlayer.h"
#include "exam/ExamState.h"
#include "windows/app/FatalError.h"
#include "windows/app/PlayerFailureWake.h"
#include "windows/system/KeepAwake.h"
#include "windows/ui/MainWindow.h"

#include <commctrl.h>
#include <memory>
#include <new>
#include <system_error>
#include <windows.h>

namespace kestrava {

namespace {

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

ProgramHooks programHooks() {
    return {
        .play = [](ClipId clip) { playClip(clip); },
        .exitProgram = [](int code) { exitProgram(code); },
        .keepSessionAwake = keepSystemAwake,
        .reportFailure = [] { programLife().reportFailureInFlight(); },
    };
}

void (*workAfterFirstPaint)() = nullptr;

// A thread timer's message comes only once no other message, no paint
// among them, is waiting.
void CALLBACK runWorkAfterFirstPaint(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    // Caught here: an exception must not unwind through the system's frames
    // that called the timer procedure.
    try {
        workAfterFirstPaint();
    } catch (...) {
        programLife().reportFailureInFlight();
    }
}

// The program's life in Win32. What it holds lives from start-up to the end
// of the process: the face is never destroyed, so that exitProgram can run
// from inside a handler and still find everything.
class Win32Face final : public SystemFace {
public:
    void noteBoxThread() override { noteFatalErrorBoxThread(); }
    bool boxPossibleHere() override { return fatalErrorBoxPossibleHere(); }

    void prepareWindowLayer() override {
        // The manifest asks for version 6 of the common controls; their
        // window classes are registered here.
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
    }

    void showMainWindow() override {
        m_mainWindow = std::make_unique<MainWindow>(programExamState(), programHooks());
        m_mainWindow->onMainWindowCreated();
        m_mainWindow->showCentred();
    }

    void afterFirstPaint(void (*work)()) override {
        workAfterFirstPaint = work;
        if (SetTimer(nullptr, 0, 0, runWorkAfterFirstPaint) == 0) {
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
        }
    }

    bool windowShown() override {
        bool shown = false;
        EnumThreadWindows(GetCurrentThreadId(), findShownWindow, reinterpret_cast<LPARAM>(&shown));
        return shown;
    }

    void runEventLoop() override {
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    void makePlayerFailureWake(void (*onWoken)()) override {
        kestrava::makePlayerFailureWake(onWoken);
    }
    void wakeForPlayerFailure() noexcept override { kestrava::wakeForPlayerFailure(); }

    bool showFatalBox(const FatalErrorText& text) override { return showFatalErrorBox(text); }

    void destroyWindows() override {
        if (m_mainWindow) {
            m_mainWindow->destroy();
        }
        EnumThreadWindows(GetCurrentThreadId(), destroyThreadWindow, 0);
    }

    void releaseWindowLayer(int) override {}

private:
    std::unique_ptr<MainWindow> m_mainWindow;
};

} // namespace

ProgramFace& programFace() {
    alignas(Win32Face) static unsigned char storage[sizeof(Win32Face)];
    static Win32Face* const face = new (storage) Win32Face;
    return *face;
}

} // namespace kestrava
