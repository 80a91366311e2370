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

protected:
    ~MessageHandler() = default;
};

// Creates a top-level window at no size, registering its class first, and
// sends its messages to `handler` from then on; `handler` outlives the
// window. Null where the window cannot be made.
HWND createTopLevelWindow(const TopLevelClass& windowClass, DWORD extendedStyle,
                          const wchar_t* title, DWORD style, MessageHandler& handler);

} // namespace kestrava
