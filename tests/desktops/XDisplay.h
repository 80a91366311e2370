#pragma once

#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

// The X display as the desktop tests see it from outside the program: the
// tools a user's scripts would use (xdotool, wmctrl, xprop, xwininfo,
// xrandr), nothing of the program's own.
namespace kestrava::desktops {

// Runs a tool and returns its standard output; empty if it hung.
QString runTool(const QString& program, const QStringList& arguments);
void xdotool(const QStringList& arguments);

// The primary monitor's rectangle as RandR reports it, or the whole screen
// where no monitor is marked primary.
QRect primaryMonitor();
// Where a window of the given outer size sits when centred on `monitor`,
// each half truncated toward zero.
QRect centredOn(const QRect& monitor, QSize outer);

// The window's own rectangle on the screen.
QRect clientRect(const QString& window);
// _NET_FRAME_EXTENTS, or no margins where the window manager set none.
QMargins frameExtents(const QString& window);
// The client rectangle grown by the frame extents.
QRect outerRect(const QString& window);
// The atoms of _NET_WM_STATE, space-separated.
QString windowState(const QString& window);
// WM_TRANSIENT_FOR as a decimal window id, empty if unset.
QString transientFor(const QString& window);
// The managed windows, bottom first (_NET_CLIENT_LIST_STACKING), as decimal ids.
QStringList stackingOrder();
// Every viewable X window that names the process as its owner (_NET_WM_PID),
// native child windows included, as decimal ids.
QStringList viewableWindowsOf(qint64 pid);
// The visible top-level windows of a process, as decimal ids.
QStringList visibleWindowsOf(qint64 pid);

// The real program, started with the given environment.
class Program {
public:
    explicit Program(
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The first visible window of the program, waiting for it; empty if
    // none came.
    QString mainWindow();
    // A visible window of the program other than the main window.
    QString otherWindow();
    bool finished(int timeoutMs = 10000);
    bool running() const { return m_process.state() == QProcess::Running; }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    QByteArray errorOutput() { return m_process.readAllStandardError(); }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QString m_window;
};

} // namespace kestrava::desktops
