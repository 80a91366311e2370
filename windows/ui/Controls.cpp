/*
 * Creates and draws the program's native controls and places them for a DPI. Group boxes are
 * subclassed to pass their children's notifications on to the window, and routeKeys subclasses a
 * control so that its key-downs reach a KeyTarget first. Owner-drawn labels keep their look in the
 * window's user data, which drawLabel reads back when the parent handles WM_DRAWITEM.
 * drawParagraphs draws or only measures text split at blank lines. ScaledLayout records each
 * control's unscaled place and font role, and on apply rebuilds the fonts for the DPI, then moves
 * and refonts every recorded control.
 */
#include "windows/ui/Controls.h"

#include "windows/ui/Placement.h"
#include "windows/ui/WindowStyle.h"

#include <algorithm>
#include <commctrl.h>
#include <string>

namespace kestrava {

namespace {

constexpr UINT_PTR groupBoxSubclass = 1;
constexpr UINT_PTR keySubclass = 2;

// Controls inside a group box are its children, so their notifications and colour requests reach
// the box; they are sent on to the box's parent, and its answer, such as a colour brush, goes back
// to the control.
LRESULT CALLBACK forwardNotifications(HWND box, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR) {
    switch (message) {
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        return SendMessageW(GetParent(box), message, wParam, lParam);
    case WM_NCDESTROY:
        // The subclass is removed while the box is destroyed, on the last message it receives.
        RemoveWindowSubclass(box, forwardNotifications, groupBoxSubclass);
        break;
    default:
        break;
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

// Tab, carriage return and Escape (0x1B).
bool isSwallowedCharacter(WPARAM character) {
    return character == L'\t' || character == L'\r' || character == 0x1B;
}

LRESULT CALLBACK routeKey(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR target) {
    switch (message) {
    case WM_KEYDOWN:
        // The KeyTarget pointer comes from routeKeys; the target must outlive the control.
        if (reinterpret_cast<KeyTarget*>(target)->onControlKey(control, wParam)) {
            return 0;
        }
        break;
    case WM_CHAR:
        // The characters of Tab, Enter and Escape are dropped, whatever onControlKey did with the
        // key-down.
        if (isSwallowedCharacter(wParam)) {
            return 0;
        }
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(control, routeKey, keySubclass);
        break;
    default:
        break;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

HFONT fontFor(FontRole role, const ProgramFonts& fonts) {
    switch (role) {
    case FontRole::Title:
        return fonts.title();
    case FontRole::Bold16:
        return fonts.bold16();
    case FontRole::Plain16:
        return fonts.plain16();
    case FontRole::Gui:
        // Gui, and any role not listed, falls back to the GUI font.
        break;
    }
    return fonts.gui();
}

std::wstring windowText(HWND window) {
    // One more than the length leaves room for the terminator; the string is then cut to the count
    // actually copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool isEditBox(HWND control) {
    wchar_t name[16]{};
    // A class name longer than the buffer is cut short and cannot match "Edit".
    GetClassNameW(control, name, 16);
    return lstrcmpiW(name, WC_EDITW) == 0;
}

} // namespace

HWND createControl(const wchar_t* windowClass, std::wstring_view text, DWORD style, HWND parent,
                   int id, DWORD extendedStyle) {
    // The control is created at zero size, and ScaledLayout::apply gives it its place; the id goes
    // in the menu parameter, which is how child windows take it.
    return CreateWindowExW(extendedStyle, windowClass, std::wstring(text).c_str(),
                           WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

HWND createLabel(LabelLook look, std::wstring_view text, HWND parent, int id) {
    // Nothing shows through a transparent label's rectangle but its parent.
    const DWORD extended = look == LabelLook::WrappedText ? WS_EX_TRANSPARENT : 0;
    HWND label = createControl(WC_STATICW, text, SS_OWNERDRAW, parent, id, extended);
    // drawLabel reads this back to choose how the label is drawn.
    SetWindowLongPtrW(label, GWLP_USERDATA, static_cast<LONG_PTR>(look));
    return label;
}

HWND createGroupBox(std::wstring_view caption, HWND parent, int id) {
    HWND box = createControl(WC_BUTTONW, caption, BS_GROUPBOX | BS_CENTER, parent, id);
    SetWindowSubclass(box, forwardNotifications, groupBoxSubclass, 0);
    return box;
}

void drawLabel(const DRAWITEMSTRUCT& item) {
    const auto look = static_cast<LabelLook>(GetWindowLongPtrW(item.hwndItem, GWLP_USERDATA));
    const std::wstring text = windowText(item.hwndItem);
    HDC dc = item.hDC;
    RECT area = item.rcItem;
    // SaveDC and RestoreDC put back the font, colours and background mode that drawLabel changes.
    const int saved = SaveDC(dc);
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    const int length = static_cast<int>(text.size());
    switch (look) {
    case LabelLook::RedCaption:
    case LabelLook::BlackCaption:
        FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
        SetTextColor(dc, look == LabelLook::RedCaption ? red : black);
        DrawTextW(dc, text.c_str(), length, &area,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        break;
    case LabelLook::Banner: {
        FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &area, EDGE_RAISED, BF_RECT);
        constexpr UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
        // White is drawn first, then red one pixel down and right, so the white shows as an edge
        // above and to the left of the red text.
        SetTextColor(dc, white);
        DrawTextW(dc, text.c_str(), length, &area, format);
        OffsetRect(&area, 1, 1);
        SetTextColor(dc, red);
        DrawTextW(dc, text.c_str(), length, &area, format);
        break;
    }
    case LabelLook::WrappedText:
        SetTextColor(dc, black);
        drawParagraphs(dc, text, area, false);
        break;
    }
    RestoreDC(dc, saved);
}

bool colourControl(UINT message, HDC dc, HWND control, LRESULT& brush) {
    if (message == WM_CTLCOLOREDIT) {
        SetTextColor(dc, red);
        SetBkColor(dc, white);
        brush = reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
        return true;
    }
    // Read-only and disabled edit boxes send WM_CTLCOLORSTATIC; they are excluded so that they
    // keep the default colours.
    if (message == WM_CTLCOLORSTATIC && !isEditBox(control)) {
        SetTextColor(dc, black);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        SetBkMode(dc, TRANSPARENT);
        brush = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        return true;
    }
    // false leaves the message to the caller's default handling.
    return false;
}

int drawParagraphs(HDC dc, std::wstring_view text, RECT area, bool measureOnly) {
    constexpr std::wstring_view separator = L"\r\n\r\n";
    constexpr UINT format = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX;
    std::vector<std::wstring_view> paragraphs;
    // Splits at every blank line; text with no separator stays one paragraph, and an empty text
    // gives one empty paragraph.
    for (std::size_t end = text.find(separator); end != std::wstring_view::npos;
         end = text.find(separator)) {
        paragraphs.push_back(text.substr(0, end));
        text.remove_prefix(end + separator.size());
    }
    paragraphs.push_back(text);

    std::vector<int> heights;
    int textHeight = 0;
    for (std::wstring_view paragraph : paragraphs) {
        RECT needed = area;
        // DT_CALCRECT only measures: the width of area is kept for wrapping, and bottom reports
        // the height.
        DrawTextW(dc, paragraph.data(), static_cast<int>(paragraph.size()), &needed,
                  format | DT_CALCRECT);
        heights.push_back(needed.bottom - needed.top);
        textHeight += heights.back();
    }
    // The empty line between paragraphs is as high as the room left allows,
    // at most a line: at full height the main window's help text would not
    // fit its box.
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    int gap = metrics.tmHeight;
    if (paragraphs.size() > 1) {
        // Example: a box 200 high holding three paragraphs 170 high gives a room of 15, so with a
        // 16-pixel line the gap is 15; text taller than the box gives a negative room and a gap of
        // 0.
        const int room =
            (area.bottom - area.top - textHeight) / static_cast<int>(paragraphs.size() - 1);
        gap = std::clamp(room, 0, gap);
    }
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (!measureOnly) {
            DrawTextW(dc, paragraphs[i].data(), static_cast<int>(paragraphs[i].size()), &area,
                      format);
        }
        // No gap follows the last paragraph, so the returned top is where the text ends.
        area.top += heights[i] + (i + 1 < paragraphs.size() ? gap : 0);
    }
    return area.top;
}

ScaledLayout::ScaledLayout() = default;
ScaledLayout::~ScaledLayout() = default;

void ScaledLayout::add(HWND control, LayoutRect place, FontRole font) {
    m_entries.push_back({control, place, font});
}

void ScaledLayout::apply(UINT dpi) {
    // The fonts are rebuilt for the new DPI before any control is given one.
    m_fonts = std::make_unique<ProgramFonts>(dpi);
    for (const Entry& entry : m_entries) {
        SetWindowPos(entry.control, nullptr, scaled(entry.place.x, dpi), scaled(entry.place.y, dpi),
                     scaled(entry.place.width, dpi), scaled(entry.place.height, dpi),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(entry.control, WM_SETFONT,
                     reinterpret_cast<WPARAM>(fontFor(entry.font, *m_fonts)), TRUE);
    }
}

void routeKeys(HWND control, KeyTarget& target) {
    // Only the pointer is stored, so target must outlive the control.
    SetWindowSubclass(control, routeKey, keySubclass, reinterpret_cast<DWORD_PTR>(&target));
}

} // namespace kestrava
