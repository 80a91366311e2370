#pragma once

#include "windows/ui/ProgramHooks.h"
#include "windows/ui/ProgramWindow.h"

#include <memory>
#include <vector>
#include <windows.h>

namespace kestrava {

class BuiltControls;

// The window that plays every clip on demand. It has no frame and no
// taskbar button; openAudition shows it modally.
class AuditionWindow : private ProgramWindow {
public:
    // Built hidden, centred on the primary monitor.
    explicit AuditionWindow(const ProgramHooks& hooks);
    ~AuditionWindow();

    // Shows it, disables the program's other windows and dispatches the
    // thread's messages until the window has been destroyed.
    void runModal();

    // Handler of 按钮2 (返回): the window goes once the request is handled.
    void closeAudition();

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool onControlKey(HWND control, WPARAM key) override;

    void buildControls();
    void layOut(UINT dpi);
    void fitThanksText(UINT dpi);
    void drawPicture(const DRAWITEMSTRUCT& item) const;
    void onClick(int id);
    // Gives the disabled windows their enabled state back and destroys this
    // one.
    void closeNow();

    std::unique_ptr<BuiltControls> m_controls;
    HWND m_thanks = nullptr;
    HWND m_pictureBox = nullptr;
    HFONT m_thanksFont = nullptr;
    HBITMAP m_picture = nullptr;
    std::vector<HWND> m_tabCycle;
    // The program's windows this one disabled while it is open.
    std::vector<HWND> m_disabled;
};

// Handler of 试听效果: opens the audition window and returns once it has been
// closed.
void openAudition(const ProgramHooks& hooks);

} // namespace kestrava
