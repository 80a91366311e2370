#pragma once

#include <string>
#include <vector>
#include <windows.h>

namespace kestrava {

// Fonts and colours shared by the main window and the audition window.

inline constexpr COLORREF red = RGB(255, 0, 0);
inline constexpr COLORREF black = RGB(0, 0, 0);
inline constexpr COLORREF white = RGB(255, 255, 255);

// The face of the banner when the machine has it.
inline constexpr std::wstring_view titleFace = L"楷体";

// The face the banner is drawn in, out of the installed faces that cover
// the GB2312 set: 楷体 itself, else its Latin name, else another Kai face,
// else any of them; empty when there is none, and the system then picks one.
std::wstring chooseTitleFace(const std::vector<std::wstring>& chineseFaces);

// The four fonts of both windows at one monitor's pixel density. They are
// deleted with the object.
class ProgramFonts {
public:
    explicit ProgramFonts(UINT dpi);
    ~ProgramFonts();
    ProgramFonts(const ProgramFonts&) = delete;
    ProgramFonts& operator=(const ProgramFonts&) = delete;

    HFONT title() const { return m_title; }
    HFONT bold16() const { return m_bold16; }
    HFONT plain16() const { return m_plain16; }
    // The system's font for controls and message boxes.
    HFONT gui() const { return m_gui; }

private:
    HFONT m_title;
    HFONT m_bold16;
    HFONT m_plain16;
    HFONT m_gui;
};

} // namespace kestrava
