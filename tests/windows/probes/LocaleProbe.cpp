// Prints what a Windows program finds about its locale and its GUI font, as
// "name=value" lines, for the test of the Wine set-up: the ANSI code page,
// the user's locale, the face and character set of the default GUI font,
// and whether that font has glyphs for Chinese text.
#include <cstdio>
#include <string>
#include <windows.h>

namespace {

std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    return result;
}

} // namespace

int wmain() {
    wchar_t locale[LOCALE_NAME_MAX_LENGTH] = {};
    GetUserDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH);

    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    // A glyph index of 0xFFFF marks a character the font cannot draw.
    const wchar_t chinese[] = L"考试时间倒计时";
    WORD glyphs[sizeof chinese / sizeof chinese[0]] = {};
    const int count = sizeof chinese / sizeof chinese[0] - 1;
    int missing = count;
    if (GetGlyphIndicesW(dc, chinese, count, glyphs, GGI_MARK_NONEXISTING_GLYPHS) == count) {
        missing = 0;
        for (int i = 0; i < count; ++i) {
            missing += glyphs[i] == 0xFFFF;
        }
    }
    DeleteDC(dc);

    std::printf("codepage=%u\nlocale=%s\nguifont=%s\ncharset=%d\nmissingglyphs=%d\n", GetACP(),
                utf8(locale).c_str(), utf8(face).c_str(), metrics.tmCharSet, missing);
    return 0;
}
