#include "linux/ui/AltAloneGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QtGui/qtguiglobal.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace kestrava {

AltAloneGuard::AltAloneGuard(QObject* parent) : QObject(parent) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

AltAloneGuard::~AltAloneGuard() {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeNativeEventFilter(this);
    }
}

bool AltAloneGuard::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
#if QT_CONFIG(xcb)
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Press and release share one layout, root coordinates included.
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    switch (event->response_type & ~0x80) {
    case XCB_KEY_PRESS:
        m_pressX = key->root_x;
        m_pressY = key->root_y;
        break;
    case XCB_KEY_RELEASE:
        if (key->root_x != m_pressX || key->root_y != m_pressY) {
            // Application event filters see every event, whatever its
            // receiver; sent to the guard itself, it changes nothing else.
            QEvent activation(QEvent::ActivationChange);
            QCoreApplication::sendEvent(this, &activation);
        }
        break;
    default:
        break;
    }
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}

} // namespace kestrava
