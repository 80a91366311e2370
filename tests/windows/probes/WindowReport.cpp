// Prints what the system knows of the windows of a running program, one
// line per window, tab-separated, UTF-8:
//   window-report TITLE
// finds the top-level window titled TITLE and reports every visible
// top-level window of its thread (the window itself, a message box, the
// audition window) with all of its descendants:
//   top  HWND TITLE CLASS X,Y,W,H CLIENT_X,CLIENT_Y,CLIENT_W,CLIENT_H STYLE EXSTYLE ENABLED ACTIVE
//   DPI child HWND PARENT CLASS TEXT X,Y,W,H ENABLED FOCUSED CHECKED STYLE
// Rectangles are in screen pixels; STYLE and EXSTYLE in hexadecimal. Exit
// code 1 when no such window exists.
#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>

namespace {

struct Thread {
    DWORD id;
    HWND focus;
    HWND active;
};

std::string utf8(const std::wstring& text) {
    std::string bytes(text.size() * 3 + 1, '\0');
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(),
                            static_cast<int>(bytes.size()), nullptr, nullptr);
    bytes.resize(static_cast<std::size_t>(length));
    // The line format has no room for these.
    for (char& c : bytes) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return bytes;
}

// The text of a window of another process: WM_GETTEXT is carried across
// processes, GetWindowText is not for controls.
std::wstring windowText(HWND window) {
    wchar_t text[1024]{};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        2000, &copied);
    return std::wstring(text, copied);
}

std::string className(HWND window) {
    wchar_t name[256]{};
    GetClassNameW(window, name, 256);
    return utf8(name);
}

std::string rectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top);
}

void reportChildren(HWND parent, const Thread& thread) {
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        RECT place{};
        GetWindowRect(child, &place);
        const std::string cls = className(child);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        DWORD_PTR answer = 0;
        bool state = false;
        if (cls == "Button") {
            SendMessageTimeoutW(child, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer);
            state = answer == BST_CHECKED;
        } else if (cls == "Static" && (style & SS_TYPEMASK) == SS_ICON) {
            // Icon handles are valid in every process.
            SendMessageTimeoutW(child, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer);
            state = answer != 0;
        }
        std::printf("child\t%p\t%p\t%s\t%s\t%s\t%d\t%d\t%d\t%08lx\n", static_cast<void*>(child),
                    static_cast<void*>(parent), cls.c_str(), utf8(windowText(child)).c_str(),
                    rectText(place).c_str(), IsWindowEnabled(child) ? 1 : 0,
                    child == thread.focus ? 1 : 0, state ? 1 : 0,
                    static_cast<unsigned long>(style));
        reportChildren(child, thread);
    }
}

// Looked up by name: the Windows build compiles against the Windows 7 API,
// which lacks it. 0 where the system has no such function.
UINT dpiOf(HWND window) {
    using Function = UINT(WINAPI*)(HWND);
    static const auto function = reinterpret_cast<Function>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return function != nullptr ? function(window) : 0;
}

BOOL CALLBACK reportTopLevel(HWND window, LPARAM threadInfo) {
    const Thread& thread = *reinterpret_cast<const Thread*>(threadInfo);
    if (!IsWindowVisible(window)) {
        return TRUE;
    }
    RECT outer{};
    GetWindowRect(window, &outer);
    RECT client{};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    std::printf(
        "top\t%p\t%s\t%s\t%s\t%s\t%08lx\t%08lx\t%d\t%d\t%u\n", static_cast<void*>(window),
        utf8(windowText(window)).c_str(), className(window).c_str(), rectText(outer).c_str(),
        rectText(client).c_str(), static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)),
        static_cast<unsigned long>(GetWindowLongW(window, GWL_EXSTYLE)),
        IsWindowEnabled(window) ? 1 : 0, window == thread.active ? 1 : 0, dpiOf(window));
    reportChildren(window, thread);
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window-report TITLE\n");
        return 2;
    }
    HWND window = FindWindowW(nullptr, argv[1]);
    if (window == nullptr) {
        return 1;
    }
    Thread thread{GetWindowThreadProcessId(window, nullptr), nullptr, nullptr};
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (GetGUIThreadInfo(thread.id, &info)) {
        thread.focus = info.hwndFocus;
        thread.active = info.hwndActive;
    }
    EnumThreadWindows(thread.id, reportTopLevel, reinterpret_cast<LPARAM>(&thread));
    std::fflush(stdout);
    return 0;
}
