#include "linux/app/SessionInhibitor.h"

#include "linux/app/BusInhibition.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QThread>
#include <QVariantMap>
#include <memory>

namespace kestrava {

namespace {

// What the session shows the user beside the program's name, e.g. in
// GNOME's log-out dialog or in `systemd-inhibit --list`.
const QString reason = QStringLiteral("考试进行中");
const QString programName = QStringLiteral("Kestrava");
// The desktop file's name without ".desktop".
const QString applicationId = QStringLiteral("kestrava");

// Flags of the portal and of gnome-session alike: 4 suspend, 8 idle.
constexpr uint suspendAndIdle = 4 | 8;

QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return message;
}

// A hold given back by one call with the hold as its argument; the reply is
// of no use, so none is awaited.
BusInhibition::GiveBack giveBackBy(const QString& service, const QString& path,
                                   const QString& interface, const QString& method) {
    return [=](const QDBusConnection& bus, const QVariant& hold) {
        bus.send(call(service, path, interface, method, {hold}));
    };
}

// The portal's hold is a request object, closed by a call on itself.
void closePortalRequest(const QDBusConnection& bus, const QVariant& hold) {
    bus.send(call(QStringLiteral("org.freedesktop.portal.Desktop"),
                  hold.value<QDBusObjectPath>().path(),
                  QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close"), {}));
}

struct Buses {
    std::optional<QDBusConnection> session;
    std::optional<QDBusConnection> system;
};

} // namespace

SessionInhibitor::SessionInhibitor() = default;

SessionInhibitor::~SessionInhibitor() {
    keepAwake(false);
}

void SessionInhibitor::keepAwake(bool awake) {
    if (awake == m_wanted) {
        return;
    }
    m_wanted = awake;
    if (!awake) {
        for (const QPointer<BusInhibition>& inhibition : std::as_const(m_holds)) {
            if (inhibition) {
                inhibition->release();
            }
        }
        m_holds.clear();
    } else if (m_session || m_system) {
        takeHolds();
    } else {
        connectBuses();
    }
}

void SessionInhibitor::connectBuses() {
    if (m_connecting) {
        return;
    }
    m_connecting = true;
    // Connecting is a blocking exchange with each bus daemon, so it runs on
    // a thread of its own; the connections are thread-safe and used from
    // here on by the user-interface thread.
    auto buses = std::make_shared<Buses>();
    QThread* connector = QThread::create([buses] {
        buses->session = QDBusConnection::sessionBus();
        buses->system = QDBusConnection::systemBus();
    });
    connect(connector, &QThread::finished, connector, &QObject::deleteLater);
    connect(connector, &QThread::finished, this, [this, buses] {
        m_connecting = false;
        m_session = buses->session;
        m_system = buses->system;
        if (m_wanted) {
            takeHolds();
        }
    });
    connector->start();
}

void SessionInhibitor::takeHolds() {
    if (m_session && m_session->isConnected()) {
        const QDBusConnection session = *m_session;
        hold(new BusInhibition(
            session,
            call(QStringLiteral("org.freedesktop.portal.Desktop"),
                 QStringLiteral("/org/freedesktop/portal/desktop"),
                 QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"),
                 {QString(), suspendAndIdle, QVariantMap{{QStringLiteral("reason"), reason}}}),
            closePortalRequest, [this, session] { takeWithoutPortal(session); }));
    }
    if (m_system && m_system->isConnected()) {
        // The hold is the file descriptor itself: nothing to call to give
        // it back, dropping it closes it.
        hold(new BusInhibition(
            *m_system,
            call(QStringLiteral("org.freedesktop.login1"),
                 QStringLiteral("/org/freedesktop/login1"),
                 QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"),
                 {QStringLiteral("sleep:idle"), programName, reason, QStringLiteral("block")}),
            {}));
    }
}

void SessionInhibitor::takeWithoutPortal(const QDBusConnection& session) {
    const QString screenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
    const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
    hold(new BusInhibition(
        session,
        call(screenSaver, screenSaverPath, screenSaver, QStringLiteral("Inhibit"),
             {programName, reason}),
        giveBackBy(screenSaver, screenSaverPath, screenSaver, QStringLiteral("UnInhibit"))));

    const QString sessionManager = QStringLiteral("org.gnome.SessionManager");
    const QString sessionManagerPath = QStringLiteral("/org/gnome/SessionManager");
    // No X window id: the hold belongs to the program, not to a window.
    hold(new BusInhibition(session,
                           call(sessionManager, sessionManagerPath, sessionManager,
                                QStringLiteral("Inhibit"),
                                {applicationId, 0u, reason, suspendAndIdle}),
                           giveBackBy(sessionManager, sessionManagerPath, sessionManager,
                                      QStringLiteral("Uninhibit"))));
}

void SessionInhibitor::hold(BusInhibition* inhibition) {
    m_holds.append(inhibition);
}

} // namespace kestrava
