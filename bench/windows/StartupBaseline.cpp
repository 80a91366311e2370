// The least a Win32 program with the main window's controls and fonts does:
// one window with the same menu, the same controls in the same places and
// the same four fonts, nothing behind them. The yardstick of
// bench/windows-startup.sh.

// windows.h first: the other Win32 headers build on it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on
namespace {

// Builds a font from a face name. A negative height asks for that character height in logical
// units rather than cell height. Callers vary only face, height and weight; italic, underline and
// strike-out stay off.
HFONT font(const wchar_t* face, int height, int weight) {
    return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, face);
}

// Only WM_DESTROY is handled. Its PostQuitMessage makes GetMessageW return 0, which ends the loop
// in wWinMain, so closing the window ends the process.
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// One child window to create. `font` indexes the fonts array built in wWinMain, so it must stay
// between 0 and 3.
struct Control {
    const wchar_t* windowClass;
    const wchar_t* text;
    DWORD style;
    int x, y, width, height;
    int font; // 0 title, 1 bold 16, 2 plain 16, 3 control font
};

// Each entry becomes one child of the main window, created in this order at client coordinates in
// pixels.
const Control controls[] = {
    {WC_STATICW, L"Kestrava", SS_CENTER, 40, 8, 416, 64, 0},
    {WC_BUTTONW, L"考试时间设定：", BS_GROUPBOX, 40, 79, 416, 88, 3},
    {WC_STATICW, L"每桌考试时间:", 0, 77, 116, 103, 24, 2},
    {WC_EDITW, L"60", ES_RIGHT | ES_AUTOHSCROLL | WS_BORDER, 186, 116, 32, 24, 1},
    {WC_STATICW, L"秒", 0, 223, 116, 32, 24, 2},
    {WC_STATICW, L"考试桌数:", 0, 271, 116, 70, 24, 2},
    {WC_EDITW, L"10", ES_RIGHT | ES_AUTOHSCROLL | WS_BORDER, 349, 116, 32, 24, 1},
    {WC_STATICW, L"桌", 0, 385, 116, 32, 24, 2},
    {WC_BUTTONW, L"提示信息：", BS_GROUPBOX, 40, 196, 416, 164, 3},
    {WC_STATICW,
     L"考试总时间为：每桌考试时间×考试桌数，单位为秒．\r\n\r\n开始考试和结束考试自动语音提示．"
     L"\r\n\r\n每桌考试时间结束前5秒也会有提示音．",
     0, 57, 216, 384, 80, 2},
    {WC_STATICW, L"考试总时间：0秒．", 0, 57, 303, 213, 24, 1},
    {WC_STATICW, L"时间倒计时：0秒．", 0, 57, 328, 213, 24, 1},
    {WC_BUTTONW, L"女播音员", BS_AUTORADIOBUTTON, 40, 374, 95, 24, 3},
    {WC_BUTTONW, L"男播音员", BS_AUTORADIOBUTTON, 166, 374, 95, 24, 3},
    {WC_BUTTONW, L"开始考试", BS_PUSHBUTTON, 381, 374, 73, 29, 3},
};

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // Registers the standard control classes, so the static, button and edit class names used in
    // controls can be created.
    INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&common);
    WNDCLASSW description{};
    description.lpfnWndProc = windowProc;
    description.hInstance = instance;
    // Win32 takes a system colour index as a brush when it is given as index plus one.
    description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    description.lpszClassName = L"StartupBaseline";
    RegisterClassW(&description);

    HMENU bar = CreateMenu();
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, L"试听效果");
    AppendMenuW(menu, MF_STRING, 2, L"使用说明");
    AppendMenuW(menu, MF_STRING, 3, L"退出程序");
    // With MF_POPUP the popup menu's handle takes the place of a command id.
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), L"F&程序说明");
    // Centres a 500 by 480 window; on a 1920-pixel-wide screen the left edge is (1920 - 500) / 2 =
    // 710. Without WS_THICKFRAME or WS_MAXIMIZEBOX the size stays fixed.
    HWND window = CreateWindowExW(0, L"StartupBaseline", L"Kestrava",
                                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                  (GetSystemMetrics(SM_CXSCREEN) - 500) / 2,
                                  (GetSystemMetrics(SM_CYSCREEN) - 480) / 2, 500, 480, nullptr, bar,
                                  instance, nullptr);

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // The system message font gives the face for fonts 1 and 2, and font 3 unchanged.
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const HFONT fonts[] = {font(L"楷体", -29, FW_BOLD),
                           font(metrics.lfMessageFont.lfFaceName, -16, FW_BOLD),
                           font(metrics.lfMessageFont.lfFaceName, -16, FW_NORMAL),
                           CreateFontIndirectW(&metrics.lfMessageFont)};
    for (const Control& control : controls) {
        HWND child = CreateWindowExW(
            0, control.windowClass, control.text, WS_CHILD | WS_VISIBLE | control.style, control.x,
            control.y, control.width, control.height, window, nullptr, instance, nullptr);
        // FALSE skips an immediate redraw, since nothing is visible until ShowWindow.
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(fonts[control.font]), FALSE);
    }
    ShowWindow(window, SW_SHOWNORMAL);
    // Sends WM_PAINT straight away, so the first paint is done before the thread first waits in
    // GetMessageW.
    UpdateWindow(window);

    MSG message;
    // GetMessageW returns -1 on error, which also ends the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
