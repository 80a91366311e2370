#pragma once

#include "exam/WindowExamControls.h"

#include <string>
#include <string_view>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace kestrava {

class CaptionLabel;
class TickTimer;

// The main window's widgets as the exam logic reaches them.
struct MainWindowWidgets : ExamControlSet<QLineEdit*, CaptionLabel*, QAbstractButton*, QWidget*> {
    QWidget* window;
    TickTimer* clock; // 时钟1

    std::u16string text(Edit edit) const;
    void setText(Label label, std::u16string_view text);
    bool hasFocus(Control control) const;
    // The window holds the focus rather than nobody: Qt would hand the
    // focus of a control being disabled to the next one, and a window
    // activated with no focus widget has Qt pick the first control of its
    // tab chain, which after an exam would put the focus on 单选框1 once the
    // audition window closes.
    void focusWindow();
    void focus(Edit edit);
    void setEnabled(Control control, bool enabled);
    bool isChecked(Radio radio) const;
    void setChecked(Radio radio, bool checked);
    void setTimerPeriod(int milliseconds);
    void tell(std::u16string_view title, std::u16string_view text);
};

// ExamControls over the real widgets. Nothing here raises a click.
class MainWindowControls final : public WindowExamControls<MainWindowWidgets> {
public:
    using WindowExamControls::WindowExamControls;
};

} // namespace kestrava
