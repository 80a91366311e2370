/*
 * Implements the widget operations the exam logic calls through MainWindowWidgets, each as a
 * direct Qt call. Texts cross as UTF-16 strings converted with qText or toStdU16String; focus and
 * enabled state go to the widgets, timing goes to the clock, and messages go to a task-modal
 * information box.
 */
#include "linux/ui/MainWindowControls.h"

#include "linux/ui/CaptionLabel.h"
#include "linux/ui/QtText.h"
#include "linux/ui/TaskMessage.h"
#include "linux/ui/TickTimer.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QString>

namespace kestrava {

std::u16string MainWindowWidgets::text(Edit edit) const {
    return edit->text().toStdU16String();
}

void MainWindowWidgets::setText(Label label, std::u16string_view text) {
    label->setText(qText(text));
}

bool MainWindowWidgets::hasFocus(Control control) const {
    // Compares against the window's focus widget, which Qt keeps while the window is inactive, so
    // the answer does not depend on activation.
    return window->focusWidget() == control;
}

void MainWindowWidgets::focusWindow() {
    window->setFocus(Qt::OtherFocusReason);
}

void MainWindowWidgets::focus(Edit edit) {
    edit->setFocus(Qt::OtherFocusReason);
}

void MainWindowWidgets::setEnabled(Control control, bool enabled) {
    control->setEnabled(enabled);
}

bool MainWindowWidgets::isChecked(Radio radio) const {
    return radio->isChecked();
}

void MainWindowWidgets::setChecked(Radio radio, bool checked) {
    radio->setChecked(checked);
}

void MainWindowWidgets::setTimerPeriod(int milliseconds) {
    clock->setPeriod(milliseconds);
}

void MainWindowWidgets::tell(std::u16string_view title, std::u16string_view text) {
    showTaskModalMessage(qText(title), qText(text), MessageIcon::Information);
}

} // namespace kestrava
