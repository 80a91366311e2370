// Stand-ins for the desktop services the program asks to keep the session
// awake: the portal, org.freedesktop.ScreenSaver and gnome-session on the
// session bus, logind on the system bus (both buses are the test's own). Each
// records on standard output, one line per event, what it was asked and how
// each hold ended:
//   <ms> take <service> <arguments>
//   <ms> release <service> call|disconnect|closed
// <ms> is the wall clock in milliseconds since the epoch, as `date +%s%3N`
// gives it, so that a test or a shell script can compare it with its own.
// Arguments name the services to offer: portal, portal-refuses, screensaver,
// gnome, logind; with "slow" each answers a take only after 3 s, after the
// end of a short exam. "ready" is printed once they are all on their buses.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <cstdio>
#include <ctime>
#include <map>
#include <unistd.h>

namespace {

void record(const QString& event) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const qint64 ms = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    std::printf("%lld %s\n", static_cast<long long>(ms), qPrintable(event));
    std::fflush(stdout);
}

// The holds of one service, by cookie, each with the unique bus name of its
// holder; a holder that leaves the bus ends its holds, as the real services
// do.
class Holds {
public:
    Holds(QString service, const QDBusConnection& bus) : m_service(std::move(service)), m_bus(bus) {
        m_watcher.setConnection(m_bus);
        m_watcher.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        QObject::connect(&m_watcher, &QDBusServiceWatcher::serviceUnregistered,
                         [this](const QString& holder) { dropAllOf(holder); });
    }

    uint add(const QString& holder, const QString& arguments) {
        record(QStringLiteral("take %1 %2").arg(m_service, arguments));
        m_watcher.addWatchedService(holder);
        m_holders[++m_lastCookie] = holder;
        return m_lastCookie;
    }
    void remove(uint cookie) {
        if (m_holders.erase(cookie) > 0) {
            record(QStringLiteral("release %1 call").arg(m_service));
        }
    }

private:
    void dropAllOf(const QString& holder) {
        for (auto it = m_holders.begin(); it != m_holders.end();) {
            if (it->second == holder) {
                record(QStringLiteral("release %1 disconnect").arg(m_service));
                it = m_holders.erase(it);
            } else {
                ++it;
            }
        }
    }

    QString m_service;
    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    std::map<uint, QString> m_holders;
    uint m_lastCookie = 0;
};

// What every stand-in shares: the caller of the call being served, and the
// reply to a take, at once or, when slow, seconds later.
class Service : public QObject, protected QDBusContext {
    Q_OBJECT // QtDBus finds the QDBusContext through the meta-object
        public : explicit Service(bool slow)
        : m_slow(slow) {}

protected:
    QString caller() const { return message().service(); }
    template <typename T> T answer(const T& value) {
        if (m_slow) {
            setDelayedReply(true);
            const QDBusMessage reply = message().createReply(QVariant::fromValue(value));
            QTimer::singleShot(3000, this, [bus = connection(), reply] { bus.send(reply); });
        }
        return value;
    }

private:
    bool m_slow;
};

QString reasonOf(const QVariantMap& options) {
    return options.value(QStringLiteral("reason")).toString();
}

class PortalRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    PortalRequest(Holds& holds, uint cookie) : m_holds(holds), m_cookie(cookie) {}
public slots:
    void Close() { m_holds.remove(m_cookie); }

private:
    Holds& m_holds;
    uint m_cookie;
};

class Portal : public Service {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public:
    Portal(const QDBusConnection& bus, bool refuses, bool slow)
        : Service(slow), m_bus(bus), m_holds(QStringLiteral("portal"), bus), m_refuses(refuses) {}
public slots:
    QDBusObjectPath Inhibit(const QString& window, uint flags, const QVariantMap& options) {
        if (m_refuses) {
            // As a portal without an Inhibit backend answers.
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such interface"));
            return {};
        }
        const uint cookie = m_holds.add(caller(), QStringLiteral("window=%1 flags=%2 reason=%3")
                                                      .arg(window)
                                                      .arg(flags)
                                                      .arg(reasonOf(options)));
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/t%2")
                                 .arg(caller().mid(1).replace(QLatin1Char('.'), QLatin1Char('_')))
                                 .arg(cookie);
        auto* request = new PortalRequest(m_holds, cookie);
        request->setParent(this);
        m_bus.registerObject(path, request, QDBusConnection::ExportAllSlots);
        return answer(QDBusObjectPath(path));
    }

private:
    QDBusConnection m_bus;
    Holds m_holds;
    bool m_refuses;
};

class ScreenSaver : public Service {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    ScreenSaver(const QDBusConnection& bus, bool slow)
        : Service(slow), m_holds(QStringLiteral("screensaver"), bus) {}
public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        return answer(
            m_holds.add(caller(), QStringLiteral("app=%1 reason=%2").arg(application, reason)));
    }
    void UnInhibit(uint cookie) { m_holds.remove(cookie); }

private:
    Holds m_holds;
};

class SessionManager : public Service {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager")
public:
    SessionManager(const QDBusConnection& bus, bool slow)
        : Service(slow), m_holds(QStringLiteral("gnome"), bus) {}
public slots:
    uint Inhibit(const QString& applicationId, uint toplevelXid, const QString& reason,
                 uint flags) {
        return answer(m_holds.add(caller(), QStringLiteral("app=%1 xid=%2 flags=%3 reason=%4")
                                                .arg(applicationId)
                                                .arg(toplevelXid)
                                                .arg(flags)
                                                .arg(reason)));
    }
    void Uninhibit(uint cookie) { m_holds.remove(cookie); }

private:
    Holds m_holds;
};

// As logind does: the hold is the write end of a pipe, and it ends when the
// read end sees every copy of it closed.
class Login : public Service {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    explicit Login(bool slow) : Service(slow) {}
public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode) {
        record(QStringLiteral("take logind what=%1 who=%2 mode=%3 reason=%4")
                   .arg(what, who, mode, why));
        int ends[2];
        if (pipe(ends) != 0) {
            return {};
        }
        const QDBusUnixFileDescriptor writeEnd(ends[1]); // a copy of it
        close(ends[1]);
        auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, notifier, [notifier, readEnd = ends[0]] {
            char byte;
            if (read(readEnd, &byte, 1) <= 0) {
                record(QStringLiteral("release logind closed"));
                notifier->setEnabled(false);
                close(readEnd);
                notifier->deleteLater();
            }
        });
        return answer(writeEnd);
    }
};

bool offer(QDBusConnection bus, const QString& name, const QString& path, QObject* object) {
    return bus.registerObject(path, object, QDBusConnection::ExportAllSlots) &&
           bus.registerService(name);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList services = application.arguments().mid(1);
    QDBusConnection session = QDBusConnection::sessionBus();
    QDBusConnection system = QDBusConnection::systemBus();
    if (!session.isConnected() || !system.isConnected()) {
        std::fprintf(stderr, "inhibit-services: a bus is missing\n");
        return 1;
    }

    const bool slow = services.contains(QStringLiteral("slow"));
    bool offered = true;
    if (services.contains(QStringLiteral("portal")) ||
        services.contains(QStringLiteral("portal-refuses"))) {
        offered &=
            offer(session, QStringLiteral("org.freedesktop.portal.Desktop"),
                  QStringLiteral("/org/freedesktop/portal/desktop"),
                  new Portal(session, services.contains(QStringLiteral("portal-refuses")), slow));
    }
    if (services.contains(QStringLiteral("screensaver"))) {
        offered &=
            offer(session, QStringLiteral("org.freedesktop.ScreenSaver"),
                  QStringLiteral("/org/freedesktop/ScreenSaver"), new ScreenSaver(session, slow));
    }
    if (services.contains(QStringLiteral("gnome"))) {
        offered &=
            offer(session, QStringLiteral("org.gnome.SessionManager"),
                  QStringLiteral("/org/gnome/SessionManager"), new SessionManager(session, slow));
    }
    if (services.contains(QStringLiteral("logind"))) {
        offered &= offer(system, QStringLiteral("org.freedesktop.login1"),
                         QStringLiteral("/org/freedesktop/login1"), new Login(slow));
    }
    if (!offered) {
        std::fprintf(stderr, "inhibit-services: could not offer every service\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}

#include "InhibitServices.moc"
