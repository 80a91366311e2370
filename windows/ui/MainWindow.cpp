#include "windows/ui/MainWindow.h"

#include "exam/CountdownTick.h"
#include "exam/ExamContext.h"
#include "exam/ExamStart.h"
#include "exam/TabCycle.h"
#include "windows/resources/ResourceIds.h"
#include "windows/system/TickTimer.h"
#include "windows/ui/AuditionWindow.h"
#include "app/EventGate.h"
#include "windows/ui/Fonts.h"
#include "windows/ui/MainWindowControls.h"
#include "windows/ui/Placement.h"
#include "windows/ui/PrimaryMonitor.h"
#include "windows/ui/TaskMessage.h"
#include "windows/ui/TopLevelWindow.h"
#include "windows/ui/WindowDpi.h"

#include <algorithm>
#include <commctrl.h>

namespace kestrava {

namespace {

constexpr wchar_t windowClass[] = L"KestravaMainWindow";
constexpr DWORD windowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

enum ControlId : int {
    secondsPerTableId = 101,
    tableCountId,
    femaleId,
    maleId,
    startButtonId,
};

enum MenuItemId : int {
    auditionItemId = 201,
    usageItemId,
    exitItemId,
};

// 时钟1's tick.
constexpr UINT tickMessage = WM_APP + 1;
// Posted to put the window back where it belongs after something moved it.
constexpr UINT keepInPlaceMessage = WM_APP + 2;

constexpr std::wstring_view helpText = L"考试总时间为：每桌考试时间×考试桌数，单位为秒．\r\n\r\n"
                                       L"开始考试和结束考试自动语音提示．\r\n\r\n"
                                       L"每桌考试时间结束前5秒也会有提示音．";

HICON programIcon(int size) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_KESTRAVA),
                                         IMAGE_ICON, size, size, LR_SHARED));
}

bool isArrowKey(WPARAM key) {
    return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

} // namespace

MainWindow::MainWindow(ExamState& state, ProgramHooks hooks) : m_hooks(std::move(hooks)) {
    // Made at no size first: its monitor's density decides the size.
    m_window = createTopLevelWindow({windowClass, programIcon(GetSystemMetrics(SM_CXICON)),
                                     programIcon(GetSystemMetrics(SM_CXSMICON))},
                                    0, L"Kestrava", windowStyle, *this);
    // The user cannot move the window: Move leaves the system menu.
    DeleteMenu(GetSystemMenu(m_window, FALSE), SC_MOVE, MF_BYCOMMAND);
    buildControls();
    buildMenu();
    layOut(windowDpi(m_window));
    m_clock = std::make_unique<TickTimer>(m_window, tickMessage);

    m_controls = std::make_unique<MainWindowControls>(MainWindowHandles{
        {m_secondsPerTable, m_tableCount, m_examTotal, m_countdown, m_female, m_male,
         m_startButton},
        m_window,
        [this](int milliseconds) { setTimerPeriod(milliseconds); }});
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
    auto label = [this](LabelLook look, std::wstring_view text, HWND parent, LayoutRect place,
                        FontRole font) {
        HWND control = createLabel(look, text, parent);
        m_layout.add(control, place, font);
        return control;
    };
    auto editBox = [this](std::wstring_view text, HWND parent, int id, LayoutRect place) {
        HWND edit = createControl(WC_EDITW, text, ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP, parent,
                                  id, WS_EX_CLIENTEDGE);
        // 0 lifts the limit to the largest the control allows.
        SendMessageW(edit, EM_LIMITTEXT, 0, 0);
        m_layout.add(edit, place, FontRole::Bold16);
        routeKeys(edit, *this);
        return edit;
    };

    label(LabelLook::Banner, L"Kestrava", m_window, {40, 8, 416, 64}, FontRole::Title);

    HWND settings = createGroupBox(L"考试时间设定：", m_window);
    m_layout.add(settings, {40, 79, 416, 88}, FontRole::Gui);
    label(LabelLook::RedCaption, L"每桌考试时间:", settings, {37, 37, 103, 24}, FontRole::Plain16);
    m_secondsPerTable = editBox(L"60", settings, secondsPerTableId, {146, 37, 32, 24});
    label(LabelLook::RedCaption, L"秒", settings, {183, 37, 32, 24}, FontRole::Plain16);
    label(LabelLook::RedCaption, L"考试桌数:", settings, {231, 37, 70, 24}, FontRole::Plain16);
    m_tableCount = editBox(L"10", settings, tableCountId, {309, 37, 32, 24});
    label(LabelLook::RedCaption, L"桌", settings, {345, 37, 32, 24}, FontRole::Plain16);

    HWND hints = createGroupBox(L"提示信息：", m_window);
    m_layout.add(hints, {40, 196, 416, 164}, FontRole::Gui);
    label(LabelLook::WrappedText, helpText, hints, {17, 20, 384, 80}, FontRole::Plain16);
    m_examTotal = label(LabelLook::RedCaption, L"考试总时间：0秒．", hints, {17, 107, 213, 24},
                        FontRole::Bold16);
    m_countdown = label(LabelLook::RedCaption, L"时间倒计时：0秒．", hints, {17, 132, 213, 24},
                        FontRole::Bold16);

    // WS_GROUP on the first radio button and on the control after the last
    // one makes the two an automatic group of their own.
    m_female = createControl(WC_BUTTONW, L"女播音员", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
                             m_window, femaleId);
    m_layout.add(m_female, {40, 374, 95, 24}, FontRole::Gui);
    m_male =
        createControl(WC_BUTTONW, L"男播音员", BS_AUTORADIOBUTTON | WS_TABSTOP, m_window, maleId);
    m_layout.add(m_male, {166, 374, 95, 24}, FontRole::Gui);
    m_startButton = createControl(WC_BUTTONW, L"开始考试", BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP,
                                  m_window, startButtonId);
    m_layout.add(m_startButton, {381, 374, 73, 29}, FontRole::Gui);
    for (HWND control : {m_female, m_male, m_startButton}) {
        routeKeys(control, *this);
    }

    m_tabCycle = {m_secondsPerTable, m_startButton, m_tableCount, m_female, m_male};
}

void MainWindow::buildMenu() {
    HMENU bar = CreateMenu();
    HMENU program = CreatePopupMenu();
    AppendMenuW(program, MF_STRING, auditionItemId, L"试听效果");
    AppendMenuW(program, MF_STRING, usageItemId, L"使用说明");
    AppendMenuW(program, MF_STRING, exitItemId, L"退出程序");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(program), L"F&程序说明");
    SetMenu(m_window, bar);
}

void MainWindow::layOut(UINT dpi) {
    m_fonts = std::make_unique<ProgramFonts>(dpi);
    m_layout.apply(dpi, *m_fonts);
}

void MainWindow::onMainWindowCreated() {
    m_created = true;
    m_lastFocus = m_tableCount;
    SetFocus(m_tableCount);
    m_controls->setChecked(ExamControl::FemaleRadio, true);
}

void MainWindow::showCentred() {
    const UINT dpi = windowDpi(m_window);
    const int width = scaled(outerWidth, dpi);
    const int height = scaled(outerHeight, dpi);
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

void MainWindow::reportFailure() {
    m_hooks.reportFailure();
}

void MainWindow::forward(void (*handler)(ExamContext&)) {
    guarded([this, handler] { handler(*m_exam); });
}

void MainWindow::onCommand(int id, int code, HWND control) {
    if (control == nullptr) {
        switch (id) {
        case auditionItemId:
            guarded([this] { openAudition(m_hooks); });
            return;
        case usageItemId:
            guarded([] { showUsage(); });
            return;
        case exitItemId:
            guarded([this] { m_hooks.exitProgram(0); });
            return;
        default:
            return;
        }
    }
    if (code != BN_CLICKED) {
        return;
    }
    switch (id) {
    case startButtonId:
        forward(startExam);
        return;
    case femaleId:
        forward(selectFemale);
        return;
    case maleId:
        forward(selectMale);
        return;
    default:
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
    const auto current = std::find(m_tabCycle.begin(), m_tabCycle.end(), from);
    if (current == m_tabCycle.end()) {
        return;
    }
    std::array<bool, 5> canTakeFocus{};
    for (std::size_t i = 0; i < m_tabCycle.size(); ++i) {
        canTakeFocus[i] = IsWindowVisible(m_tabCycle[i]) && IsWindowEnabled(m_tabCycle[i]);
    }
    const auto target = nextInTabCycle(
        canTakeFocus, static_cast<std::size_t>(current - m_tabCycle.begin()), forwards);
    if (!target) {
        return;
    }
    HWND next = m_tabCycle[*target];
    SetFocus(next);
    // An edit box reached by Tab has its whole text selected, so that typing
    // replaces it; a click leaves the caret where it was clicked.
    if (next == m_secondsPerTable || next == m_tableCount) {
        SendMessageW(next, EM_SETSEL, 0, -1);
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
        const UINT dpi = HIWORD(wParam);
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        m_place = {suggested->left, suggested->top};
        m_placing = true;
        SetWindowPos(m_window, nullptr, suggested->left, suggested->top, scaled(outerWidth, dpi),
                     scaled(outerHeight, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
        m_placing = false;
        layOut(dpi);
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
