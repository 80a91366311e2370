#include "linux/ui/SettingEdit.h"

#include <QKeyEvent>

namespace kestrava {

void SettingEdit::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Alt stays: some keyboards type characters with it (AltGr).
    const Qt::KeyboardModifiers held = event->modifiers();
    if (held.testFlag(Qt::AltModifier) && !held.testFlag(Qt::ControlModifier) &&
        !event->text().isEmpty()) {
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace kestrava
