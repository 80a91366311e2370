#include "windows/ui/AuditionWindow.h"

#include "exam/TabCycle.h"
#include "windows/resources/ResourceIds.h"
#include "windows/ui/Fonts.h"
#include "windows/ui/Placement.h"
#include "windows/ui/PngPicture.h"
#include "windows/ui/PrimaryMonitor.h"
#include "windows/ui/TopLevelWindow.h"
#include "windows/ui/WindowDpi.h"

#include <algorithm>
#include <array>
#include <commctrl.h>

namespace kestrava {

namespace {

constexpr wchar_t windowClass[] = L"KestravaAuditionWindow";
constexpr int windowWidth = 500;
constexpr int windowHeight = 480;
// Posted by 返回: the window goes when the request is handled.
constexpr UINT closeRequestMessage = WM_APP + 1;

constexpr int backButtonId = 102;
constexpr int pictureId = 110;
constexpr LayoutRect thanksPlace{19, 358, 462, 46};

struct PlayButton {
    int id;
    int x;
    int y;
    const wchar_t* caption;
    ClipId clip;
};

// Ids are the buttons' numbers: 按钮1 is 101, 按钮9 is 109.
constexpr std::array<PlayButton, 8> playButtons{{
    {101, 10, 26, L"女声", ClipId::StartFemale},
    {106, 176, 26, L"男声", ClipId::StartMale},
    {103, 10, 65, L"女声", ClipId::EndFemale},
    {107, 176, 65, L"男声", ClipId::EndMale},
    {104, 10, 104, L"女声", ClipId::MoveFemale},
    {108, 176, 104, L"男声", ClipId::MoveMale},
    // The tone has one version only: both buttons of the last row play it.
    {105, 10, 145, L"女声", ClipId::FiveSecondTone},
    {109, 176, 145, L"男声", ClipId::FiveSecondTone},
}};

struct RowCaption {
    int y;
    const wchar_t* text;
};
constexpr std::array<RowCaption, 4> rowCaptions{{
    {26, L"1:开始考试语音．"},
    {65, L"2:考试结束语音．"},
    {104, L"3:每桌考完移位．"},
    {145, L"4:五秒提示音．"},
}};

// Tab and Shift+Tab walk the buttons in this ring.
constexpr std::array<int, 9> tabCycleIds{101, 102, 103, 104, 105, 109, 108, 107, 106};

constexpr std::wstring_view thanksText =
    L"\u3000\u3000你的支持，就是我们的动力！有什么好的建议或BUG，请扫上面二维码联系我！再次"
    L"\r\n\r\n"
    L"感谢支持！我会一直开发相关行业软件，并在第一时间发布出来供大家免费使用．";

BOOL CALLBACK collectEnabledWindow(HWND window, LPARAM list) {
    auto* windows = reinterpret_cast<std::vector<HWND>*>(list);
    if (window != windows->front() && IsWindowVisible(window) && IsWindowEnabled(window)) {
        windows->push_back(window);
    }
    return TRUE;
}

} // namespace

AuditionWindow::AuditionWindow(const ProgramHooks& hooks) : m_hooks(hooks) {
    // No owner, no frame; a tool window, so that it has no taskbar button.
    // Its text is never shown: it names the window for assistive technology.
    m_window = createTopLevelWindow({windowClass}, WS_EX_TOOLWINDOW, L"试听效果", WS_POPUP, *this);
    if (m_window == nullptr) {
        return;
    }
    m_picture = decodePng(programResource(IDR_CONTACT_PICTURE));
    buildControls();

    const UINT dpi = windowDpi(m_window);
    const int width = scaled(windowWidth, dpi);
    const int height = scaled(windowHeight, dpi);
    const ScreenPoint corner = centredOnPrimaryMonitor(width, height);
    SetWindowPos(m_window, nullptr, corner.x, corner.y, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    layOut(dpi);
}

AuditionWindow::~AuditionWindow() {
    if (m_window != nullptr && IsWindow(m_window)) {
        DestroyWindow(m_window);
    }
    if (m_thanksFont != nullptr) {
        DeleteObject(m_thanksFont);
    }
    if (m_picture != nullptr) {
        DeleteObject(m_picture);
    }
}

void AuditionWindow::buildControls() {
    HWND banner = createLabel(LabelLook::Banner, L"Kestrava", m_window);
    m_layout.add(banner, {40, 51, 416, 64}, FontRole::Title);

    HWND playBox = createGroupBox(L"音效试听区", m_window);
    m_layout.add(playBox, {18, 138, 224, 204}, FontRole::Gui);
    for (const RowCaption& row : rowCaptions) {
        m_layout.add(createLabel(LabelLook::BlackCaption, row.text, playBox), {55, row.y, 118, 25},
                     FontRole::Plain16);
    }
    for (const PlayButton& button : playButtons) {
        HWND control = createControl(WC_BUTTONW, button.caption, BS_PUSHBUTTON | WS_TABSTOP,
                                     playBox, button.id);
        m_layout.add(control, {button.x, button.y, 40, 25}, FontRole::Gui);
    }

    HWND pictureBox = createGroupBox(L"微信扫码区", m_window);
    m_layout.add(pictureBox, {264, 138, 224, 204}, FontRole::Gui);
    // Its text is not drawn; it names the picture for assistive technology.
    HWND picture = createControl(WC_STATICW, L"微信二维码", SS_OWNERDRAW, pictureBox, pictureId);
    m_layout.add(picture, {12, 15, 200, 173}, FontRole::Gui);

    m_thanks = createLabel(LabelLook::WrappedText, thanksText, m_window);
    HWND back =
        createControl(WC_BUTTONW, L"返回", BS_PUSHBUTTON | WS_TABSTOP, m_window, backButtonId);
    m_layout.add(back, {213, 423, 73, 29}, FontRole::Gui);

    for (int id : tabCycleIds) {
        HWND button = id == backButtonId ? back : GetDlgItem(playBox, id);
        routeKeys(button, *this);
        m_tabCycle.push_back(button);
    }
}

void AuditionWindow::layOut(UINT dpi) {
    m_fonts = std::make_unique<ProgramFonts>(dpi);
    m_layout.apply(dpi, *m_fonts);
    fitThanksText(dpi);
}

void AuditionWindow::fitThanksText(UINT dpi) {
    // In the control font the text needs more lines than the box has, so it
    // takes the largest size of that face with which it fits whole.
    const RECT box{0, 0, scaled(thanksPlace.width, dpi), scaled(thanksPlace.height, dpi)};
    LOGFONTW face{};
    GetObjectW(m_fonts->gui(), sizeof face, &face);
    HDC dc = GetDC(m_window);
    HFONT chosen = nullptr;
    for (int height = std::abs(face.lfHeight); height > 0; --height) {
        face.lfHeight = -height;
        HFONT candidate = CreateFontIndirectW(&face);
        HGDIOBJ previous = SelectObject(dc, candidate);
        const int bottom = drawParagraphs(dc, thanksText, box, true);
        SelectObject(dc, previous);
        if (bottom <= box.bottom || height == 1) {
            chosen = candidate;
            break;
        }
        DeleteObject(candidate);
    }
    ReleaseDC(m_window, dc);
    SetWindowPos(m_thanks, nullptr, scaled(thanksPlace.x, dpi), scaled(thanksPlace.y, dpi),
                 box.right, box.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(m_thanks, WM_SETFONT, reinterpret_cast<WPARAM>(chosen), TRUE);
    if (m_thanksFont != nullptr) {
        DeleteObject(m_thanksFont);
    }
    m_thanksFont = chosen;
}

void AuditionWindow::drawPicture(const DRAWITEMSTRUCT& item) const {
    const RECT& area = item.rcItem;
    FillRect(item.hDC, &area, GetSysColorBrush(COLOR_BTNFACE));
    if (m_picture == nullptr) {
        return;
    }
    BITMAP size{};
    GetObjectW(m_picture, sizeof size, &size);
    HDC source = CreateCompatibleDC(item.hDC);
    HGDIOBJ previous = SelectObject(source, m_picture);
    // Stretched to the whole box, its proportions not kept.
    SetStretchBltMode(item.hDC, HALFTONE);
    SetBrushOrgEx(item.hDC, 0, 0, nullptr);
    StretchBlt(item.hDC, area.left, area.top, area.right - area.left, area.bottom - area.top,
               source, 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
    SelectObject(source, previous);
    DeleteDC(source);
}

void AuditionWindow::onClick(int id) {
    if (id == backButtonId) {
        closeAudition();
        return;
    }
    const auto button = std::find_if(playButtons.begin(), playButtons.end(),
                                     [id](const PlayButton& b) { return b.id == id; });
    if (button == playButtons.end()) {
        return;
    }
    // A failure goes on to the window procedure, which reports it.
    m_hooks.play(button->clip);
}

void AuditionWindow::reportFailure() {
    m_hooks.reportFailure();
}

bool AuditionWindow::onControlKey(HWND control, WPARAM key) {
    switch (key) {
    case VK_ESCAPE:
        closeNow();
        return true;
    case VK_RETURN:
        return true;
    case VK_TAB: {
        const auto current = std::find(m_tabCycle.begin(), m_tabCycle.end(), control);
        if (current == m_tabCycle.end()) {
            return true;
        }
        std::array<bool, tabCycleIds.size()> open{};
        for (std::size_t i = 0; i < open.size(); ++i) {
            open[i] = IsWindowVisible(m_tabCycle[i]) && IsWindowEnabled(m_tabCycle[i]);
        }
        const auto target =
            nextInTabCycle(open, static_cast<std::size_t>(current - m_tabCycle.begin()),
                           GetKeyState(VK_SHIFT) >= 0);
        if (target) {
            SetFocus(m_tabCycle[*target]);
        }
        return true;
    }
    default:
        return false;
    }
}

void AuditionWindow::runModal() {
    if (m_window == nullptr) {
        return;
    }
    ShowWindow(m_window, SW_SHOW);
    SetForegroundWindow(m_window);
    SetFocus(m_tabCycle.front());
    m_disabled = {m_window};
    EnumThreadWindows(GetCurrentThreadId(), collectEnabledWindow,
                      reinterpret_cast<LPARAM>(&m_disabled));
    m_disabled.erase(m_disabled.begin());
    for (HWND window : m_disabled) {
        EnableWindow(window, FALSE);
    }
    MSG message;
    while (IsWindow(m_window)) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // A quit request belongs to the outer loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got == -1) {
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    closeNow();
}

void AuditionWindow::closeAudition() {
    PostMessageW(m_window, closeRequestMessage, 0, 0);
}

void AuditionWindow::closeNow() {
    // Enabled before this window goes, so that the activation passes to the
    // main window rather than to another program.
    for (HWND window : m_disabled) {
        if (IsWindow(window)) {
            EnableWindow(window, TRUE);
        }
    }
    m_disabled.clear();
    if (IsWindow(m_window)) {
        DestroyWindow(m_window);
    }
}

LRESULT AuditionWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
            onClick(LOWORD(wParam));
        }
        return 0;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlID == pictureId) {
            drawPicture(item);
        } else {
            drawLabel(item);
        }
        return TRUE;
    }
    case WM_CLOSE:
    case closeRequestMessage:
        // A second request finds the window gone and does nothing.
        closeNow();
        return 0;
    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        const UINT dpi = HIWORD(wParam);
        SetWindowPos(m_window, nullptr, suggested->left, suggested->top, scaled(windowWidth, dpi),
                     scaled(windowHeight, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
        layOut(dpi);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

void openAudition(const ProgramHooks& hooks) {
    AuditionWindow window(hooks);
    window.runModal();
}

} // namespace kestrava
