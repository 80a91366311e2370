#pragma once

#include "exam/WindowExamControls.h"

#include <functional>
#include <string>
#include <string_view>
#include <windows.h>

namespace kestrava {

// The main window's native controls that the exam reads and changes, and
// how the toolkit does it.
struct MainWindowHandles {
    using Edit = HWND;
    using Label = HWND;
    using Radio = HWND;
    using Control = HWND;

    HWND window;
    HWND secondsPerTable; // 编辑框1
    HWND tableCount;      // 编辑框2
    HWND examTotal;       // 倒计时标签
    HWND countdown;       // 标签7
    HWND female;          // 单选框1
    HWND male;            // 单选框2
    HWND startButton;     // 按钮1
    // Runs 时钟1: a period in milliseconds, 0 stops it.
    std::function<void(int)> runClock;

    std::u16string text(HWND edit) const;
    // An owner-drawn static is not bound to repaint when its text changes:
    // the label is repainted here.
    void setText(HWND label, std::u16string_view text);
    bool hasFocus(HWND control) const { return GetFocus() == control; }
    void focusWindow() { SetFocus(window); }
    void focus(HWND edit) { SetFocus(edit); }
    void setEnabled(HWND control, bool enabled) { EnableWindow(control, enabled ? TRUE : FALSE); }
    bool isChecked(HWND radio) const;
    void setChecked(HWND radio, bool checked);
    void setTimerPeriod(int milliseconds) { runClock(milliseconds); }
    void tell(std::u16string_view title, std::u16string_view text);
};

// The exam's view of the main window, on the native controls.
class MainWindowControls final : public WindowExamControls<MainWindowHandles> {
public:
    using WindowExamControls::WindowExamControls;
};

} // namespace kestrava
