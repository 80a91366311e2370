// The real program on an X server with openbox: where its window appears,
// that it cannot be dragged away, and the exit code of each way of ending.
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString runTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(20000)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

int field(const QString& text, const QString& label) {
    const QRegularExpression pattern(QRegularExpression::escape(label) +
                                     QStringLiteral(":\\s*(-?\\d+)"));
    return pattern.match(text).captured(1).toInt();
}

// The window's outer rectangle: its own rectangle grown by the frame that
// the window manager reports.
QRect outerRect(const QString& window) {
    const QString info = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const QRect client(field(info, QStringLiteral("Absolute upper-left X")),
                       field(info, QStringLiteral("Absolute upper-left Y")),
                       field(info, QStringLiteral("Width")), field(info, QStringLiteral("Height")));
    const QString extents =
        runTool(QStringLiteral("xprop"),
                {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    if (!m.hasMatch()) {
        return {};
    }
    return client.adjusted(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(),
                           m.captured(4).toInt());
}

void xdotool(const QStringList& arguments) {
    runTool(QStringLiteral("xdotool"), arguments);
}

class Program {
public:
    explicit Program(
        const QStringList& arguments = {},
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(KESTRAVA_BINARY), arguments);
    }
    ~Program() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // The visible main window, once it is there and has its final size.
    QString window() {
        if (m_window.isEmpty()) {
            // xdotool's search gives up when a window it walks past
            // vanishes, such as one of the previous case's program.
            (void)QTest::qWaitFor(
                [this] {
                    m_window = runTool(QStringLiteral("xdotool"),
                                       {QStringLiteral("search"), QStringLiteral("--sync"),
                                        QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                        QString::number(m_process.processId())})
                                   .section(QLatin1Char('\n'), 0, 0);
                    return !m_window.isEmpty();
                },
                20000);
            if (!m_window.isEmpty()) {
                // Only paces the activation below; the geometry case asserts the size.
                (void)QTest::qWaitFor(
                    [this] { return outerRect(m_window).size() == QSize(500, 480); }, 5000);
                xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
            }
        }
        return m_window;
    }
    bool finished() { return m_process.waitForFinished(10000); }
    bool running() const { return m_process.state() == QProcess::Running; }
    QByteArray errorOutput() { return m_process.readAllStandardError(); }
    qint64 pid() const { return m_process.processId(); }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }

private:
    QProcess m_process;
    QString m_window;
};

} // namespace

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    void firstShownCentredWithItsOuterSize() {
        Program program;
        const QString window = program.window();
        QVERIFY(!window.isEmpty());
        // The window is first placed before the window manager has framed
        // it, and fitted to its frame once it is exposed; on a busy machine
        // that second step can come after the window has been found.
        QTRY_COMPARE_WITH_TIMEOUT(outerRect(window), QRect(710, 300, 500, 480), 5000);
    }

    // Unless the user names a platform plugin, the program runs on the X
    // server wherever one is named, also in a Wayland session (XWayland),
    // where only the X11 plugin can centre the window and hold it in place.
    void platformPluginChosenFromTheEnvironment_data() {
        QTest::addColumn<QStringList>("unset");
        QTest::addColumn<QStringList>("set");
        QTest::addColumn<bool>("onTheXServer");
        QTest::newRow("X session") << QStringList{QStringLiteral("QT_QPA_PLATFORM")}
                                   << QStringList{QStringLiteral("XDG_SESSION_TYPE=x11")} << true;
        QTest::newRow("Wayland session with XWayland")
            << QStringList{QStringLiteral("QT_QPA_PLATFORM")}
            << QStringList{QStringLiteral("XDG_SESSION_TYPE=wayland"),
                           QStringLiteral("XDG_CURRENT_DESKTOP=KDE"),
                           QStringLiteral("WAYLAND_DISPLAY=wayland-kestrava-test")}
            << true;
        QTest::newRow("user's own QT_QPA_PLATFORM")
            << QStringList{} << QStringList{QStringLiteral("QT_QPA_PLATFORM=offscreen")} << false;
    }
    void platformPluginChosenFromTheEnvironment() {
        QFETCH(QStringList, unset);
        QFETCH(QStringList, set);
        QFETCH(bool, onTheXServer);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : unset) {
            environment.remove(name);
        }
        for (const QString& assignment : set) {
            environment.insert(assignment.section(QLatin1Char('='), 0, 0),
                               assignment.section(QLatin1Char('='), 1));
        }
        Program program({}, environment);
        if (onTheXServer) {
            const QString window = program.window();
            QVERIFY(!window.isEmpty());
            QCOMPARE(outerRect(window).size(), QSize(500, 480));
            // Qt tried no other plugin first: where the Wayland plugin is
            // missing or finds no compositor it says so on standard error.
            xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
            QVERIFY(program.finished());
            const QByteArray errors = program.errorOutput();
            QVERIFY2(!errors.contains("wayland"), errors.constData());
        } else {
            // Running, but with no window on the X server.
            QTest::qWait(3000);
            QVERIFY(program.running());
            QCOMPARE(runTool(QStringLiteral("xdotool"),
                             {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                              QStringLiteral("--pid"), QString::number(program.pid())}),
                     QString());
        }
    }

    void draggingTheTitleBarLeavesTheWindowInPlace() {
        Program program;
        const QString window = program.window();
        QVERIFY(!window.isEmpty());
        const QString hints = runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window,
                                                                QStringLiteral("_MOTIF_WM_HINTS")});
        QVERIFY2(hints.contains(QStringLiteral("= 0x3, 0x28,")), qPrintable(hints));

        const QRect before = outerRect(window);
        const QPoint grip = before.topLeft() + QPoint(150, 8);
        xdotool({QStringLiteral("mousemove"), QString::number(grip.x()), QString::number(grip.y()),
                 QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int step = 1; step <= 10; ++step) {
            xdotool({QStringLiteral("mousemove"), QString::number(grip.x() + 20 * step),
                     QString::number(grip.y() + 15 * step)});
        }
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        QTest::qWait(300);
        QCOMPARE(outerRect(window), before);
    }

    void endsWithExitCodeZero_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("throughMenu");
        QTest::newRow("Esc in 编辑框2")
            << QStringList{} << QStringList{QStringLiteral("Escape")} << false;
        QTest::newRow("Esc after Tab to 单选框1")
            << QStringList{} << QStringList{QStringLiteral("Tab"), QStringLiteral("Escape")}
            << false;
        QTest::newRow("Alt+F4") << QStringList{} << QStringList{QStringLiteral("alt+F4")} << false;
        QTest::newRow("menu item 退出程序")
            << QStringList{}
            << QStringList{QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                           QStringLiteral("Return")}
            << true;
        // Qt's own options are not taken either: the window still comes up
        // on the X server.
        QTest::newRow("command line ignored")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                           QStringLiteral("--reverse"), QStringLiteral("whatever")}
            << QStringList{QStringLiteral("Escape")} << false;
    }
    void endsWithExitCodeZero() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, keys);
        QFETCH(bool, throughMenu);
        Program program(arguments);
        const QString window = program.window();
        QVERIFY(!window.isEmpty());
        if (throughMenu) {
            xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                     QStringLiteral("30"), QStringLiteral("10"), QStringLiteral("click"),
                     QStringLiteral("1")});
            QTest::qWait(300);
        }
        for (const QString& key : keys) {
            xdotool({QStringLiteral("key"), key});
        }
        QVERIFY(program.finished());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // No thread to be had before the window exists: the session bus's probe
    // is the first to ask. With no window to show a box in, the failure's
    // text goes to stderr and the program ends with -1 at once.
    void noThreadAtStartUpEndsWithMinusOne() {
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KESTRAVA_NO_THREADS));
        // Under AddressSanitizer, whose runtime would otherwise refuse to run
        // behind a preloaded library; elsewhere the option is not read.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) +
                               QStringLiteral(":verify_asan_link_order=0"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + directory.filePath(QStringLiteral("bus")));
        Program program({}, environment);
        QVERIFY(program.finished());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 255);
        const QString errors = QString::fromUtf8(program.errorOutput());
        QVERIFY2(errors.startsWith(QStringLiteral("运行时出错!\r\n\r\n错误信息：")),
                 qPrintable(errors));
    }
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "tst_program.moc"
