#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>

namespace kestrava {

class BusInhibition;

// Asks the desktop session not to blank the screen, lock or suspend while an
// exam runs, through the session's standard D-Bus services:
//
// - org.freedesktop.portal.Inhibit (flags Idle | Suspend) where a portal
//   runs. GNOME's portal backend passes it on to gnome-session, KDE
//   Plasma's to PowerDevil; the GTK backend used on Xfce passes the idle
//   part to org.freedesktop.ScreenSaver.
// - Where no portal answers, org.freedesktop.ScreenSaver (honoured by KDE
//   Plasma, by GNOME through gsd-screensaver-proxy, by xfce4-screensaver)
//   and org.gnome.SessionManager (GNOME, flags Idle | Suspend).
// - In addition, systemd-logind's "sleep:idle" inhibitor in block mode on
//   the system bus, which stops any suspend that goes through logind,
//   whatever the desktop.
//
// Each hold ends with the program: the portal, org.freedesktop.ScreenSaver
// and gnome-session drop what a client holds when its bus connection goes
// away, and logind's hold is a file descriptor, closed when the process
// ends. So an orderly end and a killed program both leave nothing behind.
//
// Nothing here waits: the buses are connected off the user-interface
// thread, the first time they are needed, and every call is asynchronous.
// Without a bus or a service nothing happens and nothing is printed.
class SessionInhibitor final : public QObject {
public:
    SessionInhibitor();
    ~SessionInhibitor() override;

    // true: keep the session awake; false: give back whatever is held,
    // also holds whose replies are still on their way.
    void keepAwake(bool awake);

    // The buses are still being connected: a bus that is slow to answer
    // holds the connecting thread inside Qt's D-Bus, whose teardown at
    // process exit would wait for it.
    bool connecting() const { return m_connecting; }

private:
    void connectBuses();
    void takeHolds();
    void takeWithoutPortal(const QDBusConnection& session);
    void hold(BusInhibition* inhibition);

    std::optional<QDBusConnection> m_session;
    std::optional<QDBusConnection> m_system;
    bool m_connecting = false;
    bool m_wanted = false;
    QList<QPointer<BusInhibition>> m_holds;
};

} // namespace kestrava
