#include "windows/ui/MainWindow.h"

#include "app/EventGate.h"
#include "exam/CountdownTick.h"
#include "exam/ExamContext.h"
#include "exam/ExamStart.h"
#include "exam/TabCycle.h"
#include "ui/MainWindowDescription.h"
#include "ui/ProgramMenu.h"
#include "windows/resources/ResourceIds.h"
#include "windows/system/TickTimer.h"
#include "windows/ui/AuditionWindow.h"
#include "windows/ui/BuiltControls.h"
#include "windows/ui/MainWindowControls.h"
#include "windows/ui/Placement.h"
#include "windows/ui/PrimaryMonitor.h"
#include "windows/ui/TaskMessage.h"
#include "windows/ui/TopLevelWindow.h"
#include "windows/ui/WideText.h"
#include "windows/ui/WindowDpi.h"

#include <span>
#include <string>

namespace kestrava {

namespace {

constexpr wchar_t windowClass[] = L"KestravaMainWindow";
constexpr DWORD windowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// The menu's items have the ids firstMenuItemId, firstMenuItemId + 1, …
// in their order.
constexpr int firstMenuItemId = 201;

// 时钟1's tick.
constexpr UINT tickMessage = WM_APP + 1;
// Posted to put the window back where it belongs after something moved it.
constexpr UINT keepInPlaceMessage = WM_APP + 2;

HICON programIcon(int size) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_KESTRAVA),
                                         IMAGE_ICON, size, size, LR_SHARED));
}

std::wstring mainWindowTitle() {
    return std::wstring(wideText(mainWindowDescription().title));
}

bool isArrowKey(WPARAM key) {
    return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

} // namespace

MainWindow::MainWindow(ExamState& state, ProgramHooks hooks) : ProgramWindow(std::move(hooks)) {
    // Made at no size first: its monitor's density decides the size.
    m_window = createTopLevelWindow({windowClass, programIcon(GetSystemMetrics(SM_CXICON)),
                                     programIcon(GetSystemMetrics(SM_CXSMICON))},
                                    0, mainWindowTitle().c_str(), windowStyle, *this);
    // The user cannot move the window: Move leaves the system menu.
    DeleteMenu(GetSystemMenu(m_window, FALSE), SC_MOVE, MF_BYCOMMAND);
    buildControls();
    buildMenu();
    m_layout.apply(windowDpi(m_window));
    m_clock = std::make_unique<TickTimer>(m_window, tickMessage);

    m_controls = std::make_unique<MainWindowControls>(
        MainWindowWidgets{{m_secondsPerTable, m_tableCount, m_examTotal, m_countdown, m_female,
                           m_male, m_startButton},
                          m_window,
                          [this](int milliseconds) {
                              setTimerPeriod(milliseconds);
                          }});
    m_exam = std::make_unique<ExamContext>(
        ExamContext{state, *m_controls, m_hooks.play, m_hooks.keepSessionAwake});
}

MainWindow::~MainWindow() {
    destroy();
}

void MainWindow::destroy() {
    if (m_window != nullptr && IsWindow(m_window)) {
        DestroyWindow(m_window);
    }
    m_window = nullptr;
}

void MainWindow::buildControls() {
    const WindowDescription& description = mainWindowDescription();
    const BuiltControls controls(description, m_window, m_layout);
    m_secondsPerTable = controls.handle(mainWindowNames::secondsPerTable);
    m_tableCount = controls.handle(mainWindowNames::tableCount);
    m_examTotal = controls.handle(mainWindowNames::examTotal);
    m_countdown = controls.handle(mainWindowNames::countdown);
    m_female = controls.handle(mainWindowNames::female);
    m_male = controls.handle(mainWindowNames::male);
    m_startButton = controls.handle(mainWindowNames::startButton);
    m_firstFocus = controls.handle(description.firstFocus);
    m_firstChecked = controls.handle(description.firstChecked);
    for (std::size_t i = 0; i < m_tabCycle.size(); ++i) {
        m_tabCycle[i] = controls.handle(description.tabCycle[i]);
        routeKeys(m_tabCycle[i], *this);
    }
}

void MainWindow::buildMenu() {
    const ProgramMenu& description = programMenu();
    HMENU bar = CreateMenu();
    HMENU program = CreatePopupMenu();
    int id = firstMenuItemId;
    for (const MenuItem& item : description.items) {
        AppendMenuW(program, MF_STRING, id++, std::wstring(wideText(item.caption)).c_str());
    }
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(program),
                std::wstring(wideText(description.caption)).c_str());
    SetMenu(m_window, bar);
}

void MainWindow::onMainWindowCreated() {
    m_created = true;
    m_lastFocus = m_firstFocus;
    SetFocus(m_firstFocus);
    SendMessageW(m_firstChecked, BM_SETCHECK, BST_CHECKED, 0);
}

void MainWindow::showCentred() {
    const UINT dpi = windowDpi(m_window);
    const int width = scaled(mainWindowDescription().width, dpi);
    const int height = scaled(mainWindowDescription().height, dpi);
    const ScreenPoint corner = centredOnPrimaryMonitor(width, height);
    m_place = {corner.x, corner.y};
    m_placing = true;
    SetWindowPos(m_window, nullptr, corner.x, corner.y, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    m_placing = false;
    ShowWindow(m_window, SW_SHOWNORMAL);
    UpdateWindow(m_window);
}

bool MainWindow::handlersMayRun() const {
    return m_created && eventGateOpen();
}

template <typename Handler> void MainWindow::guarded(Handler handler) {
    if (!handlersMayRun()) {
        return;
    }
    // Caught here: an exception must not unwind through the system's frames
    // that called the window procedure.
    try {
        handler();
    } catch (...) {
        reportFailure();
    }
}

void MainWindow::forward(void (*handler)(ExamContext&)) {
    guarded([this, handler] { handler(*m_exam); });
}

void MainWindow::onCommand(int id, int code, HWND control) {
    if (control == nullptr) {
        const auto items = programMenu().items;
        const auto index = static_cast<std::size_t>(id - firstMenuItemId);
        if (id >= firstMenuItemId && index < items.size()) {
            runMenuCommand(items[index].command);
        }
        return;
    }
    if (code != BN_CLICKED) {
        return;
    }
    if (control == m_startButton) {
        forward(startExam);
    } else if (control == m_female) {
        forward(selectFemale);
    } else if (control == m_male) {
        forward(selectMale);
    }
}

void MainWindow::runMenuCommand(MenuCommand command) {
    switch (command) {
    case MenuCommand::OpenAudition:
        guarded([this] { openAudition(m_hooks); });
        return;
    case MenuCommand::ShowUsage:
        guarded([] { showUsage(); });
        return;
    case MenuCommand::Exit:
        guarded([this] { m_hooks.exitProgram(0); });
        return;
    }
}

bool MainWindow::onControlKey(HWND control, WPARAM key) {
    switch (key) {
    case VK_ESCAPE:
        // After the control's own message has ended: the close destroys it.
        PostMessageW(m_window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    case VK_TAB:
        moveFocusInTabCycle(control, GetKeyState(VK_SHIFT) >= 0);
        return true;
    case VK_RETURN:
        return true;
    default:
        break;
    }
    if (isArrowKey(key) && control == m_female) {
        moveAnnouncerChoice(m_female, m_male, selectMale);
        return true;
    }
    if (isArrowKey(key) && control == m_male) {
        moveAnnouncerChoice(m_male, m_female, selectFemale);
        return true;
    }
    return false;
}

void MainWindow::moveAnnouncerChoice(HWND from, HWND to, void (*handler)(ExamContext&)) {
    if (!IsWindowEnabled(to)) {
        return;
    }
    // Checked before it takes the focus, so that the focus alone raises no
    // click of its own.
    SendMessageW(to, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(from, BM_SETCHECK, BST_UNCHECKED, 0);
    SetFocus(to);
    forward(handler);
}

void MainWindow::moveFocusInTabCycle(HWND from, bool forwards) {
    const auto target =
        nextInTabCycle(std::span<const HWND>(m_tabCycle), from, forwards, [](HWND control) {
            return IsWindowVisible(control) && IsWindowEnabled(control);
        });
    if (!target) {
        return;
    }
    SetFocus(*target);
    // An edit box reached by Tab has its whole text selected, so that typing
    // replaces it; a click leaves the caret where it was clicked.
    if (*target == m_secondsPerTable || *target == m_tableCount) {
        SendMessageW(*target, EM_SETSEL, 0, -1);
    }
}

void MainWindow::setTimerPeriod(int milliseconds) {
    m_clock->setPeriod(milliseconds);
}

void MainWindow::keepInPlace() {
    RECT now{};
    GetWindowRect(m_window, &now);
    if (IsIconic(m_window) || (now.left == m_place.x && now.top == m_place.y)) {
        return;
    }
    m_placing = true;
    SetWindowPos(m_window, nullptr, m_place.x, m_place.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_placing = false;
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        onCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case tickMessage:
        forward(onTick);
        return 0;
    case WM_DRAWITEM:
        drawLabel(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && (focus == m_window || IsChild(m_window, focus))) {
                m_lastFocus = focus;
            }
            return 0;
        }
        if (HIWORD(wParam) == 0) {
            SetFocus(m_lastFocus != nullptr && IsWindowEnabled(m_lastFocus) ? m_lastFocus
                                                                            : m_window);
        }
        return 0;
    case WM_SYSCOMMAND:
        // A move started from the keyboard or from the title bar.
        if ((wParam & 0xFFF0) == SC_MOVE) {
            return 0;
        }
        break;
    case WM_WINDOWPOSCHANGED: {
        const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!m_placing && (position->flags & SWP_NOMOVE) == 0) {
            // Whatever else moved it (a window manager, a snapping
            // gesture): it goes back after this move has ended.
            PostMessageW(m_window, keepInPlaceMessage, 0, 0);
        }
        break;
    }
    case keepInPlaceMessage:
        keepInPlace();
        return 0;
    case WM_DPICHANGED: {
        const WindowDescription& description = mainWindowDescription();
        m_placing = true;
        const DpiChange change =
            followDpiChange(m_window, description.width, description.height, wParam, lParam);
        m_placing = false;
        m_place = change.place;
        m_layout.apply(change.dpi);
        return 0;
    }
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_DESTROY:
        m_clock->setPeriod(0);
        // The last window of the program is gone.
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

} // namespace kestrava
