#pragma once

#include "exam/ExamControls.h"

class QAbstractButton;
class QLineEdit;
class QTimer;
class QWidget;

namespace kestrava {

class CaptionLabel;

// The main window's controls as the exam logic reaches them.
struct MainWindowWidgets {
    QWidget* window;
    QLineEdit* secondsPerTable;   // 编辑框1
    QLineEdit* tableCount;        // 编辑框2
    CaptionLabel* examTotal;      // 倒计时标签
    CaptionLabel* countdown;      // 标签7
    QAbstractButton* female;      // 单选框1
    QAbstractButton* male;        // 单选框2
    QAbstractButton* startButton; // 按钮1
    QTimer* clock;                // 时钟1
};

// ExamControls over the real widgets. Nothing here raises a click.
class MainWindowControls final : public ExamControls {
public:
    explicit MainWindowControls(const MainWindowWidgets& widgets) : m_widgets(widgets) {}

    std::u16string settingText(Setting setting) const override;
    void setCaption(Caption caption, std::u16string_view text) override;
    void setControlEnabled(ExamControl control, bool enabled) override;
    bool isChecked(ExamControl radio) const override;
    void setChecked(ExamControl radio, bool checked) override;
    void setTimerPeriod(int milliseconds) override;
    void refuseTableCount() override;

private:
    QWidget* widget(ExamControl control) const;
    QAbstractButton* radio(ExamControl control) const;

    MainWindowWidgets m_widgets;
};

} // namespace kestrava
