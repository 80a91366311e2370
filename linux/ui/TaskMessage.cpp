#include "linux/ui/TaskMessage.h"

#include "linux/ui/ModalRun.h"
#include "linux/ui/QtText.h"
#include "linux/ui/WindowStyle.h"
#include "ui/UsageMessage.h"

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
    // Through runModal, like the audition window: the window that was active
    // gets its activation and focus back once the box is closed.
    auto* box = new QMessageBox(boxIcon(icon), caption, text, QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    // Without a face of its own the box's Chinese would fall back to
    // whichever CJK face fontconfig meets first, often the banner's Kai.
    box->setFont(guiFont());
    runModal(box);
}

void showUsage() {
    showTaskModalMessage(qText(usageMessage.caption), qText(usageMessage.text), MessageIcon::None);
}

} // namespace kestrava
