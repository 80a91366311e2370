#pragma once

#include "exam/ExamControls.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kestrava {

// The main window's controls that the exam reaches, whatever a control is
// to the toolkit: an Edit or a Radio converts to a Control.
template <typename EditType, typename LabelType, typename RadioType, typename ControlType>
struct ExamControlSet {
    using Edit = EditType;
    using Label = LabelType;
    using Radio = RadioType;
    using Control = ControlType;

    Edit secondsPerTable; // 编辑框1
    Edit tableCount;      // 编辑框2
    Label examTotal;      // 倒计时标签
    Label countdown;      // 标签7
    Radio female;         // 单选框1
    Radio male;           // 单选框2
    Control startButton;  // 按钮1
};

// The exam's view of the main window, written once over each program's
// controls: which control each of the exam's names means, and what comes
// with a change. `Window` is an ExamControlSet that does what its toolkit
// does: text(Edit), setText(Label, text), hasFocus(Control), focusWindow(),
// focus(Edit), setEnabled(Control, bool), isChecked(Radio),
// setChecked(Radio, bool), setTimerPeriod(milliseconds), and
// tell(title, text), a task-modal information message.
template <typename Window> class WindowExamControls : public ExamControls {
public:
    explicit WindowExamControls(Window window) : m_window(std::move(window)) {}

    std::u16string settingText(Setting setting) const final {
        return m_window.text(setting == Setting::SecondsPerTable ? m_window.secondsPerTable
                                                                 : m_window.tableCount);
    }

    void setCaption(Caption caption, std::u16string_view text) final {
        m_window.setText(caption == Caption::ExamTotal ? m_window.examTotal : m_window.countdown,
                         text);
    }

    void setControlEnabled(ExamControl control, bool enabled) final {
        const typename Window::Control target = this->control(control);
        // A control being disabled gives up the focus to the window itself,
        // not to the next control and not to nobody, so that keys such as
        // Esc still reach the window.
        if (!enabled && m_window.hasFocus(target)) {
            m_window.focusWindow();
        }
        m_window.setEnabled(target, enabled);
    }

    bool isChecked(ExamControl control) const final {
        const auto button = radio(control);
        return button && m_window.isChecked(*button);
    }

    void setChecked(ExamControl control, bool checked) final {
        if (const auto button = radio(control)) {
            m_window.setChecked(*button, checked);
        }
    }

    void setTimerPeriod(int milliseconds) final { m_window.setTimerPeriod(milliseconds); }

    void refuseTableCount() final {
        m_window.tell(u"提示", u"考试桌数不能超过100000桌．");
        m_window.focus(m_window.tableCount);
    }

private:
    typename Window::Control control(ExamControl control) const {
        switch (control) {
        case ExamControl::SecondsPerTableEdit:
            return m_window.secondsPerTable;
        case ExamControl::TableCountEdit:
            return m_window.tableCount;
        case ExamControl::FemaleRadio:
            return m_window.female;
        case ExamControl::MaleRadio:
            return m_window.male;
        case ExamControl::StartButton:
            break;
        }
        return m_window.startButton;
    }

    std::optional<typename Window::Radio> radio(ExamControl control) const {
        if (control == ExamControl::FemaleRadio) {
            return m_window.female;
        }
        if (control == ExamControl::MaleRadio) {
            return m_window.male;
        }
        return std::nullopt;
    }

    Window m_window;
};

} // namespace kestrava
