#pragma once

#include "exam/ExamControls.h"

#include <functional>
#include <windows.h>

namespace kestrava {

// The main window's controls that the exam reads and changes.
struct MainWindowHandles {
    HWND window;
    HWND secondsPerTable; // 编辑框1
    HWND tableCount;      // 编辑框2
    HWND examTotal;       // 倒计时标签
    HWND countdown;       // 标签7
    HWND female;          // 单选框1
    HWND male;            // 单选框2
    HWND startButton;     // 按钮1
};

// The exam's view of the main window, on the native controls.
class MainWindowControls : public ExamControls {
public:
    // `setTimerPeriod` runs 时钟1: a period in milliseconds, 0 stops it.
    MainWindowControls(MainWindowHandles handles, std::function<void(int)> setTimerPeriod)
        : m_handles(handles), m_setTimerPeriod(std::move(setTimerPeriod)) {}

    std::u16string settingText(Setting setting) const override;
    void setCaption(Caption caption, std::u16string_view text) override;
    void setControlEnabled(ExamControl control, bool enabled) override;
    bool isChecked(ExamControl radio) const override;
    void setChecked(ExamControl radio, bool checked) override;
    void setTimerPeriod(int milliseconds) override;
    void refuseTableCount() override;

private:
    HWND handle(ExamControl control) const;

    MainWindowHandles m_handles;
    std::function<void(int)> m_setTimerPeriod;
};

} // namespace kestrava
