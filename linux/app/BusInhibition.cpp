#include "linux/app/BusInhibition.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace kestrava {

BusInhibition::BusInhibition(const QDBusConnection& bus, const QDBusMessage& request,
                             GiveBack giveBack, std::function<void()> refused)
    : m_bus(bus), m_giveBack(std::move(giveBack)), m_refused(std::move(refused)) {
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(request), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                onReply(finished->reply());
                // The watcher keeps its own copy of the reply, and with it a
                // copy of any file descriptor in it.
                finished->deleteLater();
            });
}

void BusInhibition::release() {
    if (m_released) {
        return;
    }
    m_released = true;
    if (m_replied) {
        giveBack();
    }
}

void BusInhibition::onReply(const QDBusMessage& reply) {
    m_replied = true;
    if (reply.type() == QDBusMessage::ReplyMessage) {
        m_hold = reply.arguments().value(0);
    } else if (!m_released && m_refused) {
        m_refused();
    }
    if (m_released) {
        giveBack();
    }
}

void BusInhibition::giveBack() {
    if (m_hold.isValid() && m_giveBack) {
        m_giveBack(m_bus, m_hold);
    }
    // Dropping the last copy of a file descriptor closes it.
    m_hold.clear();
    deleteLater();
}

} // namespace kestrava
