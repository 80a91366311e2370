/*
 * A radio button that is not auto-exclusive, whose clicks only ever check it and whose arrow keys
 * are reported through arrowPressed.
 */
#include "linux/ui/AnnouncerRadio.h"

#include <QKeyEvent>

namespace kestrava {

AnnouncerRadio::AnnouncerRadio(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    setAutoExclusive(false);
}

void AnnouncerRadio::nextCheckState() {
    setChecked(true);
}

void AnnouncerRadio::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        emit arrowPressed();
        // Returning without calling the base keeps Qt's own arrow-key handling from running.
        return;
    default:
        QRadioButton::keyPressEvent(event);
    }
}

} // namespace kestrava
