/*
 * Reads the X display through external command-line tools, parses their text output, and starts
 * the real program so tests can find its windows. Every query goes through runTool, which gives
 * each tool 20 seconds and yields empty text on a hang or a failed start; the parsers then fall
 * back to zero, empty or null results instead of reporting errors. The tools give window ids in
 * hex or decimal, and all of them are returned as decimal strings so they compare equal to
 * xdotool's. Program caches its main window once it is found, and otherWindow compares against
 * that cache.
 */
#include "tests/desktops/XDisplay.h"

#include <QRegularExpression>
#include <QTest>

namespace kestrava::desktops {

namespace {

// Returns the integer after "label:" and any spaces; for example, "Width: 1920" gives 1920. With
// no match, the empty capture converts to 0.
int field(const QString& text, const QString& label) {
    const QRegularExpression pattern(QRegularExpression::escape(label) +
                                     QStringLiteral(":\\s*(-?\\d+)"));
    return pattern.match(text).captured(1).toInt();
}

QString property(const QString& window, const QString& name) {
    return runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, name});
}

} // namespace

QString runTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    // A timeout and a failed start both make waitForFinished return false; the kill and the second
    // wait end the process before the QProcess is destroyed.
    if (!tool.waitForFinished(20000)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

void xdotool(const QStringList& arguments) {
    runTool(QStringLiteral("xdotool"), arguments);
}

QRect primaryMonitor() {
    // " 1: +*PRIMARY 1920/508x1080/286+1280+200  none"
    const QRegularExpression line(
        QStringLiteral(R"(^\s*\d+: \+?\*\S+ (\d+)/\d+x(\d+)/\d+\+(\d+)\+(\d+))"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m =
        line.match(runTool(QStringLiteral("xrandr"), {QStringLiteral("--listmonitors")}));
    // For the example line, the captures are width 1920, height 1080, x 1280 and y 200, reordered
    // into QRect's x, y, width, height. The asterisk is required, so a list with no primary
    // monitor falls through to the fallback.
    if (m.hasMatch()) {
        return {m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(),
                m.captured(2).toInt()};
    }
    const QString root = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
    // Falls back to the root window's size at the origin, with 0 for any field that is missing.
    return {0, 0, field(root, QStringLiteral("Width")), field(root, QStringLiteral("Height"))};
}

QRect centredOn(const QRect& monitor, QSize outer) {
    // For example, a monitor at (1280, 200) sized 1920×1080 with an 800×600 window gives left 1280
    // + 560 = 1840 and top 200 + 240 = 440.
    return {monitor.left() + (monitor.width() - outer.width()) / 2,
            monitor.top() + (monitor.height() - outer.height()) / 2, outer.width(), outer.height()};
}

QRect clientRect(const QString& window) {
    const QString info = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    // A missing label means xwininfo failed or the window is gone; the null rect then tells
    // outerRect to add no frame.
    if (!info.contains(QStringLiteral("Absolute upper-left X"))) {
        return {};
    }
    return {field(info, QStringLiteral("Absolute upper-left X")),
            field(info, QStringLiteral("Absolute upper-left Y")),
            field(info, QStringLiteral("Width")), field(info, QStringLiteral("Height"))};
}

QMargins frameExtents(const QString& window) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"))
            .match(property(window, QStringLiteral("_NET_FRAME_EXTENTS")));
    // xprop lists the extents as left, right, top, bottom, but QMargins takes left, top, right,
    // bottom, hence captures 1, 3, 2, 4; an unset property gives zero margins.
    if (!m.hasMatch()) {
        return {};
    }
    // left, right, top, bottom
    return {m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(),
            m.captured(4).toInt()};
}

QRect outerRect(const QString& window) {
    const QRect client = clientRect(window);
    return client.isNull() ? client : client.marginsAdded(frameExtents(window));
}

QString windowState(const QString& window) {
    // The atoms follow the "="; where the property is unset there is no "=", so the result is
    // empty.
    return property(window, QStringLiteral("_NET_WM_STATE")).section(QLatin1Char('='), 1).trimmed();
}

QString transientFor(const QString& window) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("window id # (0x[0-9a-f]+)"))
            .match(property(window, QStringLiteral("WM_TRANSIENT_FOR")));
    // Converts the hex id to decimal, so 0x1f becomes 31, to match the decimal ids used elsewhere.
    return m.hasMatch() ? QString::number(m.captured(1).toULongLong(nullptr, 16)) : QString();
}

QStringList stackingOrder() {
    QStringList ids;
    const QString list =
        runTool(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("0x[0-9a-f]+"))
                                             .globalMatch(list.section(QLatin1Char('#'), 1));
    while (it.hasNext()) {
        ids.append(QString::number(it.next().captured(0).toULongLong(nullptr, 16)));
    }
    return ids;
}

QStringList viewableWindowsOf(qint64 pid) {
    // xdotool prints one decimal id per line; blank lines are dropped.
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--pid"), QString::number(pid)})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList visibleWindowsOf(qint64 pid) {
    QStringList windows;
    for (const QString& window : viewableWindowsOf(pid)) {
        // Native child windows carry the process id too; only the window
        // manager's top-level windows have a WM_STATE.
        if (property(window, QStringLiteral("WM_STATE")).contains(QStringLiteral("window state"))) {
            windows.append(window);
        }
    }
    return windows;
}

Program::Program(const QProcessEnvironment& environment) {
    // The environment must be set before start for the child process to receive it.
    m_process.setProcessEnvironment(environment);
    m_process.start(QStringLiteral(KESTRAVA_BINARY), {});
}

Program::~Program() {
    // A program still running at teardown is killed and waited for, so it does not outlive its
    // test.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString Program::mainWindow() {
    // Polls for up to 20 seconds only while no window is cached; once one is found, later calls
    // return the cached id without checking that it is still visible. If none came, the next call
    // waits again.
    if (m_window.isEmpty()) {
        (void)QTest::qWaitFor(
            [this] {
                const QStringList windows = visibleWindowsOf(m_process.processId());
                m_window = windows.isEmpty() ? QString() : windows.first();
                return !m_window.isEmpty();
            },
            20000);
    }
    return m_window;
}

QString Program::otherWindow() {
    // If mainWindow was never called, the cache is empty, so the first visible window is returned.
    for (const QString& window : visibleWindowsOf(m_process.processId())) {
        if (window != m_window) {
            return window;
        }
    }
    return {};
}

bool Program::finished(int timeoutMs) {
    // waitForFinished is false for a process that has already ended, as it
    // may have while the test waited for something else.
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
}

} // namespace kestrava::desktops
