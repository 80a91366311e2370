#pragma once

#include <string>
#include <string_view>

namespace kestrava {

// The two typed settings of the main window.
enum class Setting {
    SecondsPerTable, // 编辑框1
    TableCount,      // 编辑框2
};

// The two captions the exam writes.
enum class Caption {
    ExamTotal, // 倒计时标签
    Countdown, // 标签7
};

// The controls the exam locks, unlocks and reads.
enum class ExamControl {
    SecondsPerTableEdit, // 编辑框1
    TableCountEdit,      // 编辑框2
    FemaleRadio,         // 单选框1
    MaleRadio,           // 单选框2
    StartButton,         // 按钮1
};

// What the exam logic may do to the main window. The window implements it;
// tests implement it with plain data. None of these runs a handler.
class ExamControls {
public:
    virtual ~ExamControls() = default;

    // The current text of an edit box; an empty box gives an empty text.
    virtual std::u16string settingText(Setting setting) const = 0;
    virtual void setCaption(Caption caption, std::u16string_view text) = 0;
    virtual void setControlEnabled(ExamControl control, bool enabled) = 0;
    virtual bool isChecked(ExamControl radio) const = 0;
    // A property change, not a click: no click handler runs.
    virtual void setChecked(ExamControl radio, bool checked) = 0;
    // 时钟1's period in milliseconds; 0 stops it. The first tick comes one
    // period after the call.
    virtual void setTimerPeriod(int milliseconds) = 0;
    // Tells the user the table count is above the limit and gives the
    // focus back to 编辑框2 once the message is closed.
    virtual void refuseTableCount() = 0;
};

} // namespace kestrava
