#include "windows/ui/WindowStyle.h"

#include "windows/ui/Placement.h"
#include "windows/ui/WindowDpi.h"

#include <algorithm>
#include <cwctype>

namespace kestrava {

namespace {

bool containsAny(const std::wstring& face, std::initializer_list<std::wstring_view> parts) {
    return std::any_of(parts.begin(), parts.end(), [&](std::wstring_view part) {
        return std::search(face.begin(), face.end(), part.begin(), part.end(),
                           [](wchar_t a, wchar_t b) {
                               return std::towlower(a) == std::towlower(b);
                           }) != face.end();
    });
}

int CALLBACK collectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM list) {
    // Vertical variants ("@...") draw every character turned on its side.
    if (font->lfFaceName[0] != L'@') {
        reinterpret_cast<std::vector<std::wstring>*>(list)->emplace_back(font->lfFaceName);
    }
    return 1;
}

std::vector<std::wstring> installedFaces(BYTE charset) {
    std::vector<std::wstring> faces;
    HDC screen = GetDC(nullptr);
    LOGFONTW query{};
    query.lfCharSet = charset;
    EnumFontFamiliesExW(screen, &query, collectFace, reinterpret_cast<LPARAM>(&faces), 0);
    ReleaseDC(nullptr, screen);
    return faces;
}

HFONT makeFont(const std::wstring& face, int height, int weight);

// The face GDI's font mapper gives for 楷体 when it is a Kai face that can
// draw Chinese (楷体 itself, its Latin name, or a substitute such as a Kai
// face of the system's); empty otherwise. Far cheaper than going through
// every installed face.
std::wstring mappedKaiFace() {
    HDC screen = GetDC(nullptr);
    HFONT font = makeFont(std::wstring(titleFace), -29, FW_BOLD);
    HGDIOBJ previous = SelectObject(screen, font);
    wchar_t face[LF_FACESIZE]{};
    GetTextFaceW(screen, LF_FACESIZE, face);
    WORD glyphs[2]{};
    const bool drawsChinese =
        GetGlyphIndicesW(screen, titleFace.data(), 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS) == 2 &&
        glyphs[0] != 0xFFFF && glyphs[1] != 0xFFFF;
    SelectObject(screen, previous);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    const std::wstring mapped(face);
    if (!drawsChinese || !(mapped == titleFace || containsAny(mapped, {L"楷", L"kai"}))) {
        return {};
    }
    return mapped;
}

std::wstring bannerFace() {
    std::wstring face = mappedKaiFace();
    return face.empty() ? chooseTitleFace(installedFaces(GB2312_CHARSET)) : face;
}

HFONT makeFont(const std::wstring& face, int height, int weight) {
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = PROOF_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH;
    wcsncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectW(&font);
}

LOGFONTW messageFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    if (nonClientMetricsForDpi(metrics, dpi)) {
        return metrics.lfMessageFont;
    }
    LOGFONTW fallback{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof fallback, &fallback);
    return fallback;
}

} // namespace

std::wstring chooseTitleFace(const std::vector<std::wstring>& chineseFaces) {
    for (std::wstring_view wanted : {titleFace, std::wstring_view(L"KaiTi")}) {
        if (std::find(chineseFaces.begin(), chineseFaces.end(), wanted) != chineseFaces.end()) {
            return std::wstring(wanted);
        }
    }
    for (const std::wstring& face : chineseFaces) {
        if (containsAny(face, {L"楷", L"kai"})) {
            return face;
        }
    }
    return chineseFaces.empty() ? std::wstring() : chineseFaces.front();
}

ProgramFonts::ProgramFonts(UINT dpi) {
    // Chosen once: the windows remake their fonts on every change of density.
    static const std::wstring face = bannerFace();
    m_title = makeFont(face, scaled(-29, dpi), FW_BOLD);
    const LOGFONTW gui = messageFont(dpi);
    m_gui = CreateFontIndirectW(&gui);
    // The 16-pixel fonts have no face of their own: they take the face of
    // the system's control font, which is made for the user's language.
    m_bold16 = makeFont(gui.lfFaceName, scaled(-16, dpi), FW_BOLD);
    m_plain16 = makeFont(gui.lfFaceName, scaled(-16, dpi), FW_NORMAL);
}

ProgramFonts::~ProgramFonts() {
    for (HFONT font : {m_title, m_bold16, m_plain16, m_gui}) {
        DeleteObject(font);
    }
}

} // namespace kestrava
