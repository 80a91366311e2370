#include "linux/ui/MainWindowControls.h"

#include "linux/ui/CaptionLabel.h"
#include "linux/ui/TaskMessage.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QString>
#include <QTimer>

namespace kestrava {

std::u16string MainWindowControls::settingText(Setting setting) const {
    switch (setting) {
    case Setting::SecondsPerTable:
        return m_widgets.secondsPerTable->text().toStdU16String();
    case Setting::TableCount:
        return m_widgets.tableCount->text().toStdU16String();
    }
    return {};
}

void MainWindowControls::setCaption(Caption caption, std::u16string_view view) {
    const QString text = QStringView(view.data(), static_cast<qsizetype>(view.size())).toString();
    switch (caption) {
    case Caption::ExamTotal:
        m_widgets.examTotal->setText(text);
        return;
    case Caption::Countdown:
        m_widgets.countdown->setText(text);
        return;
    }
}

void MainWindowControls::setControlEnabled(ExamControl control, bool enabled) {
    QWidget* target = widget(control);
    // Qt would hand the focus of a control being disabled to the next one;
    // here no control keeps it and keys go to the window itself. The window
    // holds the focus rather than nobody: a window activated with no focus
    // widget has Qt pick the first control of its tab chain, which after an
    // exam would put the focus on 单选框1 once the audition window closes.
    if (!enabled && m_widgets.window->focusWidget() == target) {
        m_widgets.window->setFocus(Qt::OtherFocusReason);
    }
    target->setEnabled(enabled);
}

bool MainWindowControls::isChecked(ExamControl control) const {
    const QAbstractButton* button = radio(control);
    return button != nullptr && button->isChecked();
}

void MainWindowControls::setChecked(ExamControl control, bool checked) {
    if (QAbstractButton* button = radio(control)) {
        button->setChecked(checked);
    }
}

void MainWindowControls::setTimerPeriod(int milliseconds) {
    if (milliseconds == 0) {
        m_widgets.clock->stop();
    } else {
        m_widgets.clock->start(milliseconds);
    }
}

void MainWindowControls::refuseTableCount() {
    showTaskModalMessage(QStringLiteral("提示"), QStringLiteral("考试桌数不能超过100000桌．"),
                         MessageIcon::Information);
    m_widgets.tableCount->setFocus(Qt::OtherFocusReason);
}

QWidget* MainWindowControls::widget(ExamControl control) const {
    switch (control) {
    case ExamControl::SecondsPerTableEdit:
        return m_widgets.secondsPerTable;
    case ExamControl::TableCountEdit:
        return m_widgets.tableCount;
    case ExamControl::FemaleRadio:
        return m_widgets.female;
    case ExamControl::MaleRadio:
        return m_widgets.male;
    case ExamControl::StartButton:
        return m_widgets.startButton;
    }
    return nullptr;
}

QAbstractButton* MainWindowControls::radio(ExamControl control) const {
    switch (control) {
    case ExamControl::FemaleRadio:
        return m_widgets.female;
    case ExamControl::MaleRadio:
        return m_widgets.male;
    default:
        return nullptr;
    }
}

} // namespace kestrava
