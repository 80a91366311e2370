#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariant>
#include <functional>

class QDBusMessage;

namespace kestrava {

// One inhibition asked of one D-Bus service. The request is sent at once and
// its reply comes later through the event loop; nothing here waits. The
// reply's first value is what the service hands out for the hold (a cookie,
// a request path, a file descriptor): `giveBack` returns it. A release that
// comes before the reply is kept, and the hold is given back as soon as the
// reply arrives. The object deletes itself once it holds nothing and
// expects nothing, so its owner may forget it after release().
class BusInhibition final : public QObject {
public:
    using GiveBack = std::function<void(const QDBusConnection& bus, const QVariant& hold)>;

    // `refused` runs if the service answers with an error (no such service,
    // no such method) before release() was called.
    BusInhibition(const QDBusConnection& bus, const QDBusMessage& request, GiveBack giveBack,
                  std::function<void()> refused = {});

    void release();

private:
    void onReply(const QDBusMessage& reply);
    void giveBack();

    QDBusConnection m_bus;
    GiveBack m_giveBack;
    std::function<void()> m_refused;
    QVariant m_hold;
    bool m_replied = false;
    bool m_released = false;
};

} // namespace kestrava
