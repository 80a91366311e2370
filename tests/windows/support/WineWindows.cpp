/*
 * Lets a test drive a Windows program under Wine from outside. reportWindows runs
 * window-report.exe and parses its tab-separated lines into top-level windows with their controls,
 * and waitUntil polls such reports until a condition holds. Input goes through xdotool, with a
 * pause after each action so Wine can handle it. xwininfo, xprop and ImageMagick's import read
 * what the X display shows. WineProgram owns one Wine process and kills it on destruction if it is
 * still running.
 */
#include "tests/windows/support/WineWindows.h"

#include "tests/windows/support/WindowsBuild.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

namespace {

QByteArray runTool(const QString& program, const QStringList& arguments, int timeoutMs = 20000) {
    QProcess tool;
    tool.start(program, arguments);
    // A timeout kills the tool, but any output it wrote before that is still returned.
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished();
    }
    return tool.readAllStandardOutput();
}

QRect parseRect(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    // Text that is not four comma-separated numbers gives an empty QRect. "10,20,300,200" gives x
    // 10, y 20, width 300, height 200.
    if (parts.size() != 4) {
        return {};
    }
    return {parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt()};
}

QPoint centre(const QRect& rect) {
    // Halves round down: a 301 by 21 rectangle at 0,0 gives 150,10.
    return {rect.x() + rect.width() / 2, rect.y() + rect.height() / 2};
}

} // namespace

std::optional<ReportedControl> ReportedWindow::control(const QString& windowClass,
                                                       const QString& text) const {
    for (const ReportedControl& c : controls) {
        // Class names are compared without regard to case and text exactly; the first match in
        // report order wins.
        if (c.windowClass.compare(windowClass, Qt::CaseInsensitive) == 0 && c.text == text) {
            return c;
        }
    }
    return std::nullopt;
}

std::optional<ReportedControl> ReportedWindow::focused() const {
    for (const ReportedControl& c : controls) {
        if (c.focused) {
            return c;
        }
    }
    return std::nullopt;
}

QList<ReportedWindow> reportWindows(const QString& title) {
    QProcess wine;
    wine.start(QStringLiteral("wine"),
               {windowsBuildFile(QStringLiteral("probes/window-report.exe")), title});
    // A report that takes longer than 30 s is killed and counts as no windows at all.
    if (!wine.waitForFinished(30000)) {
        wine.kill();
        wine.waitForFinished();
        return {};
    }
    QList<ReportedWindow> windows;
    const QStringList lines = QString::fromUtf8(wine.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.value(0) == QLatin1String("top") && f.size() >= 11) {
            ReportedWindow window;
            window.handle = f[1];
            window.title = f[2];
            window.windowClass = f[3];
            window.outer = parseRect(f[4]);
            window.client = parseRect(f[5]);
            window.style = f[6].toUInt(nullptr, 16);
            window.extendedStyle = f[7].toUInt(nullptr, 16);
            window.enabled = f[8] == QLatin1String("1");
            window.active = f[9] == QLatin1String("1");
            // The last field of a line is trimmed of trailing whitespace, such as a carriage
            // return, before it is parsed.
            window.dpi = f[10].trimmed().toInt();
            windows.append(window);
        } else if (f.value(0) == QLatin1String("child") && f.size() >= 10 && !windows.isEmpty()) {
            ReportedControl control;
            control.handle = f[1];
            control.parent = f[2];
            control.windowClass = f[3];
            control.text = f[4];
            control.place = parseRect(f[5]);
            control.enabled = f[6] == QLatin1String("1");
            control.focused = f[7] == QLatin1String("1");
            control.checked = f[8] == QLatin1String("1");
            control.style = f[9].trimmed().toUInt(nullptr, 16);
            windows.last().controls.append(control);
        }
    }
    return windows;
}

std::optional<ReportedWindow> reportWindow(const QString& title) {
    // The report covers every visible top-level window of the titled window's thread, such as
    // message boxes, so the title is checked again to pick the one asked for.
    for (const ReportedWindow& window : reportWindows(title)) {
        if (window.title == title) {
            return window;
        }
    }
    return std::nullopt;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tried before the deadline is checked, so even a timeout of 0 gets one try.
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(200);
    }
    return true;
}

WineProgram::WineProgram(const QString& buildFile) {
    m_wine.setProcessChannelMode(QProcess::MergedChannels);
    // A .bat file is handed to Wine's cmd /c; any other file goes to wine directly.
    if (buildFile.endsWith(QLatin1String(".bat"))) {
        m_wine.start(QStringLiteral("wine"),
                     {QStringLiteral("cmd"), QStringLiteral("/c"), buildFile});
    } else {
        m_wine.start(QStringLiteral("wine"), {buildFile});
    }
}

WineProgram::~WineProgram() {
    if (m_wine.state() != QProcess::NotRunning) {
        m_wine.kill();
        m_wine.waitForFinished();
    }
}

bool WineProgram::waitForMainWindow(int timeoutMs) {
    return waitUntil(
        [] {
            const auto window = reportWindow(QStringLiteral("Kestrava"));
            // The main window has to be both reported and active, so a main window sitting behind
            // a message box or another window does not count.
            return window && window->active;
        },
        timeoutMs);
}

std::optional<int> WineProgram::waitForExit(int timeoutMs) {
    // nullopt when the program is still running at the timeout; it is left running for the
    // destructor to kill.
    if (!m_wine.waitForFinished(timeoutMs)) {
        return std::nullopt;
    }
    return m_wine.exitCode();
}

QByteArray WineProgram::output() {
    // Nothing runs an event loop here, so the pipe is read on demand.
    while (m_wine.waitForReadyRead(100)) {
    }
    return m_wine.readAll();
}

void pressKeys(const QStringList& keys) {
    runTool(QStringLiteral("xdotool"),
            QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150")} +
                keys);
    // The pause after each xdotool action gives Wine time to handle the input before the next
    // step.
    QThread::msleep(300);
}

void clickAt(QPoint point) {
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(300);
}

void clickControl(const ReportedControl& control) {
    clickAt(centre(control.place));
}

void replaceText(const ReportedControl& edit, const QString& text) {
    clickControl(edit);
    // End followed by twelve BackSpaces clears at most twelve characters before the caret;
    // anything longer keeps its start.
    QStringList keys{QStringLiteral("End")};
    for (int i = 0; i < 12; ++i) {
        keys << QStringLiteral("BackSpace");
    }
    pressKeys(keys);
    typeText(text);
}

void typeText(const QString& text) {
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("100"), text});
    QThread::msleep(300);
}

void chooseMenuItem(const ReportedWindow& main, int index) {
    // Opens the first menu by clicking in the menu bar, 10 pixels above the client area and 30 in
    // from its left.
    clickAt({main.client.left() + 30, main.client.top() - 10});
    QThread::msleep(500);
    const int itemHeight = 21;
    // Items are taken as 21 pixels tall, counted from the client top, plus 3. Index 2 clicks at
    // top + 42 + 10 + 3, which is top + 55.
    clickAt({main.client.left() + 40, main.client.top() + index * itemHeight + itemHeight / 2 + 3});
}

void dragMouse(QPoint from, QPoint to) {
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
             QStringLiteral("mousedown"), QStringLiteral("1")});
    QThread::msleep(200);
    // In steps, as a hand would drag: a window manager starts a move only
    // after the pointer has left a small dead zone.
    for (int step = 1; step <= 5; ++step) {
        // Five equal steps: from 0,0 to 100,50 the pointer goes through 20,10, 40,20 and so on to
        // 100,50.
        const QPoint at = from + (to - from) * step / 5;
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        QThread::msleep(150);
    }
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
    QThread::msleep(500);
}

QSize screenSize() {
    const QString info =
        QString::fromUtf8(runTool(QStringLiteral("xwininfo"), {QStringLiteral("-root")}));
    // Read from xwininfo's text for the root window; a size it does not report comes out as 0.
    const auto width = QRegularExpression(QStringLiteral("Width: (\\d+)")).match(info);
    const auto height = QRegularExpression(QStringLiteral("Height: (\\d+)")).match(info);
    return {width.captured(1).toInt(), height.captured(1).toInt()};
}

namespace {
QString xWindowId(const QString& title) {
    const QString ids = QString::fromUtf8(
        runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                            QLatin1Char('^') + title + QLatin1Char('$')}));
    // The first id listed when several windows share the title; empty when none does.
    return ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0);
}
} // namespace

QString xProperty(const QString& title, const QString& property) {
    const QString id = xWindowId(title);
    if (id.isEmpty()) {
        return {};
    }
    // xprop's raw text for the one property, for the caller to parse.
    return QString::fromUtf8(
        runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, property}));
}

QRect xWindowPlace(const QString& title) {
    const QString id = xWindowId(title);
    if (id.isEmpty()) {
        return {};
    }
    const QString info =
        QString::fromUtf8(runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}));
    // The first number after the label, negative allowed for a window partly off screen; 0 when
    // the label is missing.
    auto number = [&info](const char* label) {
        return QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"))
            .match(info)
            .captured(1)
            .toInt();
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
            number("Height")};
}

QImage screenshot() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("screen.png"));
    runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    // The temporary folder lasts until the return, after QImage has loaded the file; a failed
    // capture gives a null image.
    return QImage(file);
}
