#pragma once

#include <windows.h>

namespace kestrava {

// What a window made by createTopLevelWindow looks like before its controls
// are in: the arrow cursor over the face colour, and the icons where it has
// them.
struct TopLevelClass {
    const wchar_t* name;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
};

// Handles every message of a window made by createTopLevelWindow.
class MessageHandler {
public:
    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Called inside the catch handler of whatever has left handleMessage (a
    // paint, a layout, a handler out of memory); it goes no further than the
    // window procedure.
    virtual void reportFailure() = 0;

protected:
    ~MessageHandler() = default;
};

// Ends the tie between a window made by createTopLevelWindow and its
// handler when it goes, and the window with it where it still exists: a
// handler whose constructor throws leaves no window behind that would send
// its messages to the handler's remains. Declared right after the window's
// handle, so it goes after everything the window's messages could touch.
class WindowTie {
public:
    explicit WindowTie(const HWND& window) : m_window(window) {}
    ~WindowTie();
    WindowTie(const WindowTie&) = delete;
    WindowTie& operator=(const WindowTie&) = delete;

private:
    const HWND& m_window;
};

// Creates a top-level window at no size, registering its class first, and
// sends its messages to `handler` from then on; `handler` outlives the
// window. Null where the window cannot be made.
HWND createTopLevelWindow(const TopLevelClass& windowClass, DWORD extendedStyle,
                          const wchar_t* title, DWORD style, MessageHandler& handler);

} // namespace kestrava
