/*
 * Shows a blocking box with one OK button, mapping the program's icon choice onto Qt's; None falls
 * through to NoIcon.
 */
#include "ui/TaskMessage.h"

#include <QMessageBox>

namespace kestrava {

namespace {
QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void showTaskModalMessage(const QString& caption, const QString& text, MessageIcon icon) {
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok);
    // Plain text keeps Qt from reading any markup in the text as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace kestrava
