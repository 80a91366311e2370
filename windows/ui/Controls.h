#pragma once

#include "ui/FontRole.h"
#include "ui/LayoutRect.h"

#include <memory>
#include <string_view>
#include <vector>
#include <windows.h>

namespace kestrava {

class ProgramFonts;

// How a label painted by the program looks (see drawLabel).
enum class LabelLook {
    RedCaption,   // red on the face colour, one line, left, vertically centred
    BlackCaption, // the same in black
    Banner,       // red over white, centred, embossed, in a raised double frame
    WrappedText,  // black, no background of its own, wrapped at word boundaries
};

// Creates a visible child control. Its place and font are set by
// ScaledLayout.
HWND createControl(const wchar_t* windowClass, std::wstring_view text, DWORD style, HWND parent,
                   int id, DWORD extendedStyle = 0);

// A label painted by the program, as an owner-drawn static control: its text
// is its window text, so assistive technology reads it like any static one.
HWND createLabel(LabelLook look, std::wstring_view text, HWND parent, int id);

// A group box that passes its children's notifications (clicks, drawing,
// colours) on to its own parent, so that the window handles all of them.
HWND createGroupBox(std::wstring_view caption, HWND parent, int id);

// Paints an owner-drawn label made by createLabel.
void drawLabel(const DRAWITEMSTRUCT& item);

// Draws paragraphs separated by an empty line (CR LF CR LF) one under the
// other, each wrapped at word boundaries to the width of `area`, the empty
// line shortened so that the text fits the height of `area` where it can;
// returns the bottom of the last one. With `measureOnly` nothing is drawn.
int drawParagraphs(HDC dc, std::wstring_view text, RECT area, bool measureOnly);

// Colours the program's controls: black on the face colour for labels,
// radio buttons and group box captions, red on white for an edit box that
// takes input. A disabled edit box is left to the system, so it looks
// disabled. Returns false where the system's default applies.
bool colourControl(UINT message, HDC dc, HWND control, LRESULT& brush);

// Places and sizes a window's controls for a monitor's density and makes
// the program's fonts for it and sets them; again on every change of
// density.
class ScaledLayout {
public:
    ScaledLayout();
    ~ScaledLayout();
    ScaledLayout(const ScaledLayout&) = delete;
    ScaledLayout& operator=(const ScaledLayout&) = delete;

    void add(HWND control, LayoutRect place, FontRole font);
    void apply(UINT dpi);
    // The fonts of the last apply.
    const ProgramFonts& fonts() const { return *m_fonts; }

private:
    struct Entry {
        HWND control;
        LayoutRect place;
        FontRole font;
    };
    std::vector<Entry> m_entries;
    std::unique_ptr<ProgramFonts> m_fonts;
};

// Lets a window see the keys pressed in its controls before they do: the
// window answers true for a key it has handled. Characters of Tab, Enter and
// Esc never reach the controls, which would only beep at them.
class KeyTarget {
public:
    virtual bool onControlKey(HWND control, WPARAM key) = 0;

protected:
    ~KeyTarget() = default;
};
void routeKeys(HWND control, KeyTarget& target);

} // namespace kestrava
