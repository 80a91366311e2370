/*
 * Shows a frameless, centred window whose buttons play clips through the program hooks, and runs
 * it modally on the calling thread. The constructor creates the window, decodes the contact
 * picture, builds the controls from the audition description and lays them out for the window's
 * DPI. runModal then disables the thread's other visible, enabled windows and pumps messages until
 * the window is destroyed. closeNow re-enables those windows and destroys this one; it is reached
 * from Escape, from WM_CLOSE, from the close request the back button posts, and from the end of
 * the loop. The thanks font and the picture bitmap are owned here and deleted in the destructor.
 */
#include "windows/ui/AuditionWindow.h"

#include "exam/TabCycle.h"
#include "ui/AuditionRow.h"
#include "ui/AuditionWindowDescription.h"
#include "windows/resources/ResourceIds.h"
#include "windows/ui/BuiltControls.h"
#include "windows/ui/Placement.h"
#include "windows/ui/PngPicture.h"
#include "windows/ui/PrimaryMonitor.h"
#include "windows/ui/TopLevelWindow.h"
#include "windows/ui/WideText.h"
#include "windows/ui/WindowDpi.h"
#include "windows/ui/WindowStyle.h"

#include <cstdlib>
#include <span>
#include <string>

namespace kestrava {

namespace {

constexpr wchar_t windowClass[] = L"KestravaAuditionWindow";
// Posted by 返回: the window goes when the request is handled.
constexpr UINT closeRequestMessage = WM_APP + 1;

// EnumThreadWindows callback: the vector's first element is the window to skip, and every other
// visible, enabled window is appended. Returning TRUE keeps the enumeration going over all the
// thread's windows.
BOOL CALLBACK collectEnabledWindow(HWND window, LPARAM list) {
    auto* windows = reinterpret_cast<std::vector<HWND>*>(list);
    if (window != windows->front() && IsWindowVisible(window) && IsWindowEnabled(window)) {
        windows->push_back(window);
    }
    return TRUE;
}

} // namespace

AuditionWindow::AuditionWindow(const ProgramHooks& hooks) : ProgramWindow(hooks) {
    const WindowDescription& description = auditionWindowDescription();
    // No owner, no frame; a tool window, so that it has no taskbar button.
    // Its text is never shown: it names the window for assistive technology.
    m_window = createTopLevelWindow({windowClass}, WS_EX_TOOLWINDOW,
                                    std::wstring(wideText(description.accessibleName)).c_str(),
                                    WS_POPUP, *this);
    // Creation failed: the window gets no controls, and runModal returns at once on the null
    // handle.
    if (m_window == nullptr) {
        return;
    }
    // Where m_picture stays null, drawPicture paints only the face colour.
    m_picture = decodePng(programResource(IDR_CONTACT_PICTURE));
    buildControls();

    const UINT dpi = windowDpi(m_window);
    const int width = scaled(description.width, dpi);
    const int height = scaled(description.height, dpi);
    // The size is scaled from the description's units by the DPI of the window itself, and the
    // corner is chosen so that the scaled rectangle is centred.
    const ScreenPoint corner = centredOnPrimaryMonitor(width, height);
    SetWindowPos(m_window, nullptr, corner.x, corner.y, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    layOut(dpi);
}

AuditionWindow::~AuditionWindow() {
    // IsWindow guards against a window that closeNow has already destroyed, which is how every
    // modal run ends.
    if (m_window != nullptr && IsWindow(m_window)) {
        DestroyWindow(m_window);
    }
    // The font is deleted only after the window and its thanks control are gone, so the control
    // never draws with a deleted font.
    if (m_thanksFont != nullptr) {
        DeleteObject(m_thanksFont);
    }
    if (m_picture != nullptr) {
        DeleteObject(m_picture);
    }
}

void AuditionWindow::buildControls() {
    const WindowDescription& description = auditionWindowDescription();
    // m_layout records each control's place and font as it is built; nothing is positioned until
    // layOut.
    m_controls = std::make_unique<BuiltControls>(description, m_window, m_layout);
    m_thanks = m_controls->handle(auditionWindowNames::thanks);
    m_pictureBox = m_controls->handle(auditionWindowNames::picture);
    // Each button of the tab cycle gets its keys routed to onControlKey, and Tab walks the buttons
    // in the order of description.tabCycle.
    for (const std::u16string_view name : description.tabCycle) {
        HWND button = m_controls->handle(name);
        routeKeys(button, *this);
        m_tabCycle.push_back(button);
    }
}

void AuditionWindow::layOut(UINT dpi) {
    m_layout.apply(dpi);
    fitThanksText(dpi);
}

void AuditionWindow::fitThanksText(UINT dpi) {
    // In the control font the text needs more lines than the box has, so it
    // takes the largest size of that face with which it fits whole.
    const ControlDescription& thanks =
        auditionWindowDescription().control(auditionWindowNames::thanks);
    const LayoutRect& thanksPlace = thanks.place;
    const std::wstring_view thanksText = wideText(thanks.text);
    const RECT box{0, 0, scaled(thanksPlace.width, dpi), scaled(thanksPlace.height, dpi)};
    LOGFONTW face{};
    GetObjectW(m_layout.fonts().gui(), sizeof face, &face);
    HDC dc = GetDC(m_window);
    HFONT chosen = nullptr;
    // Tries heights one pixel apart, from the GUI font's height downwards; a negative lfHeight
    // asks for that character height. Example: at 15 the text ends below the box and at 12 it
    // fits, so fonts of 15, 14 and 13 are created and deleted and 12 is kept. Height 1 is taken
    // even if the text still overflows. A zero lfHeight runs no pass and leaves chosen null.
    for (int height = std::abs(face.lfHeight); height > 0; --height) {
        face.lfHeight = -height;
        HFONT candidate = CreateFontIndirectW(&face);
        HGDIOBJ previous = SelectObject(dc, candidate);
        // Measures only: drawParagraphs returns the bottom the paragraphs would reach in the box.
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
    // The old font is deleted only after the control has been given the new one.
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
    // The HALFTONE stretch mode needs the brush origin set after it is chosen.
    SetBrushOrgEx(item.hDC, 0, 0, nullptr);
    StretchBlt(item.hDC, area.left, area.top, area.right - area.left, area.bottom - area.top,
               source, 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
    // The bitmap is selected out before the memory DC is deleted, so it is free for the next paint
    // and for DeleteObject.
    SelectObject(source, previous);
    DeleteDC(source);
}

void AuditionWindow::onClick(int id) {
    // describe gives null for any id that belongs to no described control.
    const ControlDescription* button = m_controls->describe(id);
    if (button == nullptr) {
        return;
    }
    if (button->name == auditionWindowNames::backButton) {
        closeAudition();
        return;
    }
    // A failure goes on to the window procedure, which reports it.
    if (const auto clip = clipOfButton(button->name)) {
        m_hooks.play(*clip);
    }
}

// Returning true tells routeKey that the key was handled, so the control never sees that key-down.
bool AuditionWindow::onControlKey(HWND control, WPARAM key) {
    switch (key) {
    case VK_ESCAPE:
        closeNow();
        return true;
    // Enter is swallowed and does nothing.
    case VK_RETURN:
        return true;
    case VK_TAB: {
        // The direction argument is true while Shift is up, since GetKeyState is negative only
        // while the key is down; the predicate passes over hidden or disabled buttons.
        const auto target = nextInTabCycle(
            std::span<const HWND>(m_tabCycle), control, GetKeyState(VK_SHIFT) >= 0,
            [](HWND button) { return IsWindowVisible(button) && IsWindowEnabled(button); });
        if (target) {
            SetFocus(*target);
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
    // The vector is seeded with this window so that collectEnabledWindow can skip it through
    // front(); it is erased once the enumeration ends.
    m_disabled = {m_window};
    EnumThreadWindows(GetCurrentThreadId(), collectEnabledWindow,
                      reinterpret_cast<LPARAM>(&m_disabled));
    m_disabled.erase(m_disabled.begin());
    for (HWND window : m_disabled) {
        EnableWindow(window, FALSE);
    }
    MSG message;
    while (IsWindow(m_window)) {
        // GetMessageW returns 0 for WM_QUIT and -1 on failure; either one ends the loop.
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
    // Reached however the loop ends, so the disabled windows are re-enabled in every case.
    closeNow();
}

void AuditionWindow::closeAudition() {
    // Posting rather than destroying here keeps the window alive until the click that asked for
    // the close has been handled.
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
        // lParam is the sending control's handle; a zero lParam is a menu or accelerator command,
        // which is ignored.
        if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
            onClick(LOWORD(wParam));
        }
        return 0;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.hwndItem == m_pictureBox) {
            drawPicture(item);
        } else {
            drawLabel(item);
        }
        // TRUE tells the system that the item was drawn.
        return TRUE;
    }
    case WM_CLOSE:
    case closeRequestMessage:
        // A second request finds the window gone and does nothing.
        closeNow();
        return 0;
    case WM_DPICHANGED: {
        const WindowDescription& description = auditionWindowDescription();
        // followDpiChange gives back the new DPI, and layOut rescales every control and refits the
        // thanks text for it.
        layOut(
            followDpiChange(m_window, description.width, description.height, wParam, lParam).dpi);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

void openAudition(const ProgramHooks& hooks) {
    // The window lives on the stack: once runModal returns, the destructor destroys whatever is
    // left and frees the font and the picture.
    AuditionWindow window(hooks);
    window.runModal();
}

} // namespace kestrava
