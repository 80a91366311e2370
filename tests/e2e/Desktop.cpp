/*
 * Drives X11 windows for the tests by running the xdotool command-line tool through QProcess. It
 * can find windows by title or process, focus them, read their geometry, send keys and text, and
 * click. Each call blocks until xdotool exits and returns its trimmed UTF-8 output. An empty
 * string means a timeout or no output, which callers see as no window.
 */
#include "tests/e2e/Desktop.h"

#include <QProcess>

namespace kestrava::e2e::desktop {
namespace {

// On timeout the process is killed and waited for again so it is reaped, then empty is returned.
QString xdotool(const QStringList& arguments, int timeoutMs = 10000) {
    QProcess process;
    process.start("xdotool", arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

QString waitForWindow(const QString& titlePattern, int timeoutMs) {
    // --sync makes search wait until a window matches; only the first id line is kept.
    return xdotool({"search", "--sync", "--onlyvisible", "--name", titlePattern}, timeoutMs)
        .section('\n', 0, 0);
}

QString activeWindow() {
    return xdotool({"getactivewindow"});
}

QString otherWindowOf(qint64 pid, const QString& known) {
    // Lists every visible window of the process and returns the first one that is not `known`.
    const auto windows = xdotool({"search", "--onlyvisible", "--pid", QString::number(pid)});
    for (const auto& window : windows.split('\n', Qt::SkipEmptyParts))
        if (window != known)
            return window;
    return {};
}

bool activate(const QString& window) {
    xdotool({"windowactivate", "--sync", window});
    // Success is judged by asking again for the active window, not by xdotool's output.
    return activeWindow() == window;
}

QRect geometry(const QString& window) {
    QRect rect;
    // --shell prints KEY=value lines. Lines for other keys are ignored, and a failed call leaves a
    // null QRect.
    for (const auto& line : xdotool({"getwindowgeometry", "--shell", window}).split('\n')) {
        const auto value = line.section('=', 1).toInt();
        if (line.startsWith("X="))
            rect.moveLeft(value);
        else if (line.startsWith("Y="))
            rect.moveTop(value);
        else if (line.startsWith("WIDTH="))
            rect.setWidth(value);
        else if (line.startsWith("HEIGHT="))
            rect.setHeight(value);
    }
    return rect;
}

void pressKeys(const QStringList& keys) {
    // A 40 ms delay between keystrokes.
    xdotool(QStringList{"key", "--delay", "40"} + keys);
}

void typeText(const QString& text) {
    xdotool({"type", "--delay", "40", text});
}

void clickAt(const QString& window, QPoint point) {
    // The move is relative to the window, and the click happens in the same xdotool run.
    xdotool({"mousemove", "--sync", "--window", window, QString::number(point.x()),
             QString::number(point.y()), "click", "1"});
}

} // namespace kestrava::e2e::desktop
