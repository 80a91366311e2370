/*
 * Wraps exec() with ownership of the dialog and with restoring of the active window and the focus.
 */
#include "linux/ui/ModalRun.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace kestrava {

void runModal(QDialog* dialog) {
    const QPointer<QWidget> previousWindow = QApplication::activeWindow();
    const QPointer<QWidget> previousFocus = QApplication::focusWidget();
    // The QPointer turns null if the dialog deletes itself during exec(), and the delete below
    // then does nothing.
    const QPointer<QDialog> guard = dialog;

    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->exec();
    delete guard.data();

    // Window or widget destroyed meanwhile read as null and are skipped.
    if (previousWindow && previousWindow->isVisible()) {
        previousWindow->activateWindow();
        if (previousFocus && previousFocus->window() == previousWindow) {
            previousFocus->setFocus(Qt::ActiveWindowFocusReason);
        }
    }
}

} // namespace kestrava
