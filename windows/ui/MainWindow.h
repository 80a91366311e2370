#pragma once

#include "ui/ProgramMenu.h"
#include "windows/ui/ProgramHooks.h"
#include "windows/ui/ProgramWindow.h"

#include <array>
#include <memory>
#include <windows.h>

namespace kestrava {

class MainWindowControls;
class TickTimer;
struct ExamContext;
struct ExamState;

// The start-up window. It builds its controls and its menu, shows the
// exam's captions and forwards its events to the exam handlers and the menu
// handlers; the decisions are the handlers' own.
class MainWindow : private ProgramWindow {
public:
    // Built hidden, with every control in its first state; no handler runs
    // until onMainWindowCreated.
    MainWindow(ExamState& state, ProgramHooks hooks);
    ~MainWindow();

    // Handler of the created event: focus to 编辑框2, 单选框1 checked.
    void onMainWindowCreated();
    // Shows the window centred on the primary monitor by its outer size.
    void showCentred();
    // Destroys the window and its controls now; 时钟1 stops with it.
    void destroy();

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool onControlKey(HWND control, WPARAM key) override;

    void buildControls();
    void buildMenu();
    bool handlersMayRun() const;
    template <typename Handler> void guarded(Handler handler);
    void forward(void (*handler)(ExamContext&));
    void onCommand(int id, int code, HWND control);
    void runMenuCommand(MenuCommand command);
    void moveAnnouncerChoice(HWND from, HWND to, void (*handler)(ExamContext&));
    void moveFocusInTabCycle(HWND from, bool forwards);
    void setTimerPeriod(int milliseconds);
    void keepInPlace();

    HWND m_secondsPerTable = nullptr;
    HWND m_tableCount = nullptr;
    HWND m_examTotal = nullptr;
    HWND m_countdown = nullptr;
    HWND m_female = nullptr;
    HWND m_male = nullptr;
    HWND m_startButton = nullptr;
    HWND m_firstFocus = nullptr;
    HWND m_firstChecked = nullptr;
    // The fixed Tab order: 编辑框1, 按钮1, 编辑框2, 单选框1, 单选框2.
    std::array<HWND, 5> m_tabCycle{};
    // The control that had the focus when the window was last deactivated;
    // it gets it back when the window is active again.
    HWND m_lastFocus = nullptr;
    // Where the window stays: the user cannot move it.
    POINT m_place{};
    bool m_placing = false;

    std::unique_ptr<TickTimer> m_clock;
    std::unique_ptr<MainWindowControls> m_controls;
    std::unique_ptr<ExamContext> m_exam;
    bool m_created = false;
};

} // namespace kestrava
