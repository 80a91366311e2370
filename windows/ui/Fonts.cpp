#include "windows/ui/Fonts.h"

#include "windows/ui/Placement.h"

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
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        return metrics.lfMessageFont;
    }
    LOGFONTW fallback{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof fallback, &fallback);
    return fallback;
}

} // namespace

std::wstring chooseTitleFace(const std::vector<std::wstring>& faces,
                             const std::vector<std::wstring>& chineseFaces) {
    for (std::wstring_view wanted : {titleFace, std::wstring_view(L"KaiTi")}) {
        if (std::find(faces.begin(), faces.end(), wanted) != faces.end()) {
            return std::wstring(wanted);
        }
    }
    for (const std::wstring& face : faces) {
        if (containsAny(face, {L"楷", L"kai"})) {
            return face;
        }
    }
    return chineseFaces.empty() ? std::wstring() : chineseFaces.front();
}

ProgramFonts::ProgramFonts(UINT dpi) {
    // The face list does not change while the program runs, but a monitor
    // change of density remakes the fonts; enumerating again is cheap.
    const std::wstring face =
        chooseTitleFace(installedFaces(DEFAULT_CHARSET), installedFaces(GB2312_CHARSET));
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
