#pragma once

#include "exam/ExamControls.h"

#include <QString>
#include <QStringList>
#include <map>

namespace kestrava {

// The main window's controls as plain data. Every change is also written to
// a journal, in call order, so that a test can see the order of the steps.
class FakeExamControls final : public ExamControls {
public:
    explicit FakeExamControls(QStringList& journal);

    std::u16string settingText(Setting setting) const override;
    void setCaption(Caption caption, std::u16string_view text) override;
    void setControlEnabled(ExamControl control, bool enabled) override;
    bool isChecked(ExamControl radio) const override;
    void setChecked(ExamControl radio, bool checked) override;
    void setTimerPeriod(int milliseconds) override;
    void refuseTableCount() override;

    // The start-up screen: "60" and "10", every control enabled, 单选框1
    // checked, the timer stopped and the layout captions.
    std::map<Setting, QString> texts{{Setting::SecondsPerTable, QStringLiteral("60")},
                                     {Setting::TableCount, QStringLiteral("10")}};
    std::map<Caption, QString> captions{{Caption::ExamTotal, QStringLiteral(u"考试总时间：0秒．")},
                                        {Caption::Countdown, QStringLiteral(u"时间倒计时：0秒．")}};
    std::map<ExamControl, bool> enabled{{ExamControl::SecondsPerTableEdit, true},
                                        {ExamControl::TableCountEdit, true},
                                        {ExamControl::FemaleRadio, true},
                                        {ExamControl::MaleRadio, true},
                                        {ExamControl::StartButton, true}};
    std::map<ExamControl, bool> checked{{ExamControl::FemaleRadio, true},
                                        {ExamControl::MaleRadio, false}};
    int timerPeriod = 0;

private:
    QStringList& journal_;
};

} // namespace kestrava
