#pragma once

#include "exam/WindowExamControls.h"

#include <functional>
#include <string>
#include <string_view>
#include <windows.h>

namespace kestrava {

// The main window's native controls that the exam reads and changes, and
// how the toolkit does it.
struct MainWindowWidgets : ExamControlSet<HWND, HWND, HWND, HWND> {
    HWND window;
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
class MainWindowControls final : public WindowExamControls<MainWindowWidgets> {
public:
    using WindowExamControls::WindowExamControls;
};

} // namespace kestrava
