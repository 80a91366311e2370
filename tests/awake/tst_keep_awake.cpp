// The real program on private buses: a session bus and a second bus given as
// the system bus, with stand-ins for the portal, org.freedesktop.ScreenSaver,
// gnome-session and logind that record every hold taken and how it ended.
#include "tests/e2e/Desktop.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kestrava::e2e;

namespace {

constexpr int windowTimeoutMs = 20000;
constexpr int busTimeoutMs = 10000;
// 开始考试 in the main window: its place in the client area, below the
// menu bar, whatever the menu bar's height within 8 to 36 pixels.
const QPoint startButton{381 + 36, 374 + 36};
const QPoint programMenuTitle{30, 10};

const QString reason = QStringLiteral("reason=考试进行中");
const QString portalTake = QStringLiteral("take portal window= flags=12 ") + reason;
const QString screenSaverTake = QStringLiteral("take screensaver app=Kestrava ") + reason;
const QString gnomeTake = QStringLiteral("take gnome app=kestrava xid=0 flags=12 ") + reason;
const QString logindTake =
    QStringLiteral("take logind what=sleep:idle who=Kestrava mode=block ") + reason;

qint64 wallClockMs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A dbus-daemon of the test's own, on a socket in /tmp.
class BusDaemon {
public:
    BusDaemon() {
        m_process.start(QStringLiteral("dbus-daemon"),
                        {QStringLiteral("--config-file=" KESTRAVA_TEST_BUS_CONFIG),
                         QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                         QStringLiteral("--print-address=1")});
        if (m_process.waitForReadyRead(busTimeoutMs)) {
            m_address = QString::fromUtf8(m_process.readLine()).trimmed();
        }
    }
    ~BusDaemon() {
        m_process.kill();
        m_process.waitForFinished();
    }
    QString address() const { return m_address; }

private:
    QProcess m_process;
    QString m_address;
};

// A bus that takes every connection and never says a word: a client's
// connect succeeds and its greeting waits for an answer that never comes.
class SilentBus {
public:
    explicit SilentBus(const QString& path) : m_path(path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        if (std::size_t(encoded.size()) >= sizeof address.sun_path) {
            return;
        }
        std::copy(encoded.begin(), encoded.end(), address.sun_path);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd >= 0 &&
            (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
             ::listen(m_fd, 16) != 0)) {
            ::close(std::exchange(m_fd, -1));
        }
    }
    ~SilentBus() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    bool listening() const { return m_fd >= 0; }
    QString address() const { return QStringLiteral("unix:path=") + m_path; }

private:
    QString m_path;
    int m_fd = -1;
};

// The stand-in services and what they have recorded, without the times.
class Services {
public:
    Services(const QStringList& offered, const QProcessEnvironment& buses) {
        m_process.setProcessEnvironment(buses);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(KESTRAVA_INHIBIT_SERVICES), offered);
        m_ready =
            m_process.waitForReadyRead(busTimeoutMs) && m_process.readLine().trimmed() == "ready";
    }
    ~Services() {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool ready() const { return m_ready; }

    QStringList events() {
        m_process.waitForReadyRead(0);
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            const qsizetype space = line.indexOf(QLatin1Char(' '));
            m_times << line.left(space).toLongLong();
            m_events << line.mid(space + 1);
        }
        return m_events;
    }
    QStringList takes() { return events().filter(QRegularExpression(QStringLiteral("^take "))); }
    QStringList releases() {
        return events().filter(QRegularExpression(QStringLiteral("^release ")));
    }
    // When the first event came, on the wall clock.
    qint64 firstEventMs() {
        events();
        return m_times.value(0, -1);
    }

private:
    QProcess m_process;
    QStringList m_events;
    QList<qint64> m_times;
    bool m_ready = false;
};

// The real program on the display the test runs on.
class Program {
public:
    explicit Program(const QProcessEnvironment& environment) {
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(KESTRAVA_BINARY), {});
        m_window = desktop::waitForWindow(QStringLiteral("^Kestrava$"), windowTimeoutMs);
        if (!m_window.isEmpty()) {
            desktop::activate(m_window);
        }
    }
    ~Program() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    QString window() const { return m_window; }
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }
    // The exit code once it has ended by itself, -1 if it did not.
    int exitCode() {
        if (!m_process.waitForFinished(10000) || m_process.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        return m_process.exitCode();
    }
    QByteArray output() {
        return m_process.readAllStandardOutput() + m_process.readAllStandardError();
    }

    // From the start-up focus in 编辑框2: both settings, then the focus on
    // 开始考试.
    void enterSettings(const QString& secondsPerTable, const QString& tables) {
        desktop::pressKeys({QStringLiteral("ctrl+a")});
        desktop::typeText(tables);
        desktop::pressKeys(
            {QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab"), QStringLiteral("ctrl+a")});
        desktop::typeText(secondsPerTable);
        desktop::pressKeys({QStringLiteral("Tab")});
    }
    // A click on 开始考试. The pointer leaves the spot first: a move to where
    // it already is would never be seen to happen.
    void clickStart() {
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
        desktop::clickAt(m_window, startButton);
    }
    // A click on an item of the program menu: 1 试听效果, 2 使用说明, 3 退出程序.
    bool chooseMenuItem(int place) {
        desktop::clickAt(m_window, programMenuTitle);
        QString dropDown;
        if (!QTest::qWaitFor(
                [&] { return !(dropDown = desktop::otherWindowOf(pid(), m_window)).isEmpty(); },
                5000)) {
            return false;
        }
        const QRect menu = desktop::geometry(dropDown);
        desktop::clickAt(dropDown, {menu.width() / 2, menu.height() * (2 * place - 1) / 6});
        return true;
    }

private:
    QProcess m_process;
    QString m_window;
};

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// The release each take is expected to end with while the program lives.
QStringList releasesByCall(const QStringList& takes) {
    QStringList releases;
    for (const QString& take : takes) {
        const QString service = take.section(QLatin1Char(' '), 1, 1);
        releases << QStringLiteral("release %1 %2")
                        .arg(service, service == QLatin1String("logind") ? QStringLiteral("closed")
                                                                         : QStringLiteral("call"));
    }
    return sorted(releases);
}

QStringList servicesOf(const QStringList& events) {
    QStringList services;
    for (const QString& event : events) {
        services << event.section(QLatin1Char(' '), 1, 1);
    }
    return sorted(services);
}

} // namespace

class KeepAwakeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<BusDaemon> m_session;
    std::unique_ptr<BusDaemon> m_system;

    // The environment of a program on the test's two buses; with `buses`
    // false, one with no bus at all.
    QProcessEnvironment environment(bool buses) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
        const QString none = QStringLiteral("unix:path=") + m_runtime->filePath("no-bus");
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           buses ? m_session->address() : none);
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                           buses ? m_system->address() : none);
        return environment;
    }

private slots:
    void init() {
        m_runtime = std::make_unique<QTemporaryDir>();
        m_session = std::make_unique<BusDaemon>();
        m_system = std::make_unique<BusDaemon>();
        QVERIFY(!m_session->address().isEmpty());
        QVERIFY(!m_system->address().isEmpty());
    }
    void cleanup() {
        m_session.reset();
        m_system.reset();
        m_runtime.reset();
    }

    void eachExamTakesAndEndsTheHolds_data() {
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("takes");
        QTest::newRow("portal and logind")
            << QStringList{QStringLiteral("portal"), QStringLiteral("logind")}
            << QStringList{portalTake, logindTake};
        QTest::newRow("ScreenSaver, gnome-session and logind, no portal")
            << QStringList{QStringLiteral("screensaver"), QStringLiteral("gnome"),
                           QStringLiteral("logind")}
            << QStringList{screenSaverTake, gnomeTake, logindTake};
        QTest::newRow("portal without Inhibit")
            << QStringList{QStringLiteral("portal-refuses"), QStringLiteral("screensaver"),
                           QStringLiteral("gnome")}
            << QStringList{screenSaverTake, gnomeTake};
        QTest::newRow("ScreenSaver alone")
            << QStringList{QStringLiteral("screensaver")} << QStringList{screenSaverTake};
        QTest::newRow("logind alone")
            << QStringList{QStringLiteral("logind")} << QStringList{logindTake};
        // The exam ends, and asks for the release, before any take is
        // answered: each hold is given back once its answer comes.
        QTest::newRow("answers after the end of the exam")
            << QStringList{QStringLiteral("portal"), QStringLiteral("logind"),
                           QStringLiteral("slow")}
            << QStringList{portalTake, logindTake};
        QTest::newRow("answers after the end of the exam, no portal")
            << QStringList{QStringLiteral("screensaver"), QStringLiteral("gnome"),
                           QStringLiteral("slow")}
            << QStringList{screenSaverTake, gnomeTake};
    }
    // Two exams of 2 s (1 s per table, 2 tables): each takes the holds at
    // its start and gives them back itself at its end, while the program
    // runs on.
    void eachExamTakesAndEndsTheHolds() {
        QFETCH(QStringList, offered);
        QFETCH(QStringList, takes);
        Services services(offered, environment(true));
        QVERIFY(services.ready());
        Program program(environment(true));
        QVERIFY(!program.window().isEmpty());

        program.enterSettings(QStringLiteral("1"), QStringLiteral("2"));
        QTest::qWait(500);
        QVERIFY2(services.events().isEmpty(), qPrintable(services.events().join('\n')));
        const qint64 clicked = wallClockMs();
        desktop::pressKeys({QStringLiteral("space")});
        QTRY_COMPARE_WITH_TIMEOUT(sorted(services.takes()), sorted(takes), busTimeoutMs);
        QVERIFY(services.firstEventMs() >= clicked);
        QTRY_COMPARE_WITH_TIMEOUT(sorted(services.releases()), releasesByCall(takes), busTimeoutMs);
        QVERIFY(program.running());

        // The second exam, started by a click: the edit boxes stay locked.
        program.clickStart();
        QTRY_COMPARE_WITH_TIMEOUT(services.takes().size(), 2 * takes.size(), busTimeoutMs);
        QCOMPARE(sorted(services.takes()), sorted(takes + takes));
        QTRY_COMPARE_WITH_TIMEOUT(services.releases().size(), 2 * takes.size(), busTimeoutMs);
        QCOMPARE(sorted(services.releases()),
                 sorted(releasesByCall(takes) + releasesByCall(takes)));

        desktop::pressKeys({QStringLiteral("Escape")});
        QCOMPARE(program.exitCode(), 0);
        QTest::qWait(300);
        QCOMPARE(services.events().size(), 4 * takes.size());
    }

    void endingTheProgramMidExamEndsTheHolds_data() {
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("ending");
        const QStringList portal{QStringLiteral("portal"), QStringLiteral("logind")};
        const QStringList noPortal{QStringLiteral("screensaver"), QStringLiteral("gnome"),
                                   QStringLiteral("logind")};
        QTest::newRow("Esc, portal") << portal << QStringLiteral("Escape");
        QTest::newRow("Esc, no portal") << noPortal << QStringLiteral("Escape");
        QTest::newRow("退出程序, portal") << portal << QStringLiteral("menu");
        QTest::newRow("退出程序, no portal") << noPortal << QStringLiteral("menu");
        QTest::newRow("killed, portal") << portal << QStringLiteral("kill");
        QTest::newRow("killed, no portal") << noPortal << QStringLiteral("kill");
    }
    void endingTheProgramMidExamEndsTheHolds() {
        QFETCH(QStringList, offered);
        QFETCH(QString, ending);
        Services services(offered, environment(true));
        QVERIFY(services.ready());
        Program program(environment(true));
        QVERIFY(!program.window().isEmpty());

        // 60 s x 10 tables, as at start-up.
        desktop::pressKeys({QStringLiteral("shift+Tab"), QStringLiteral("space")});
        QTRY_COMPARE_WITH_TIMEOUT(services.takes().size(), offered.size(), busTimeoutMs);
        QTest::qWait(1500);
        QVERIFY(services.releases().isEmpty());

        if (ending == QLatin1String("kill")) {
            QProcess::execute(QStringLiteral("kill"),
                              {QStringLiteral("-KILL"), QString::number(program.pid())});
        } else if (ending == QLatin1String("menu")) {
            QVERIFY(program.chooseMenuItem(3));
            QCOMPARE(program.exitCode(), 0);
        } else {
            desktop::pressKeys({ending});
            QCOMPARE(program.exitCode(), 0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(servicesOf(services.releases()), servicesOf(services.takes()),
                                  busTimeoutMs);
    }

    // The exam asks for the buses at its start, and their connections are
    // made on a thread of their own. A system bus that accepts and never
    // answers holds that thread; Esc still ends the program at once.
    void exitDoesNotWaitForASilentBus() {
        SilentBus bus(m_runtime->filePath(QStringLiteral("silent-bus")));
        QVERIFY(bus.listening());
        QProcessEnvironment silent = environment(true);
        silent.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), bus.address());
        Program program(silent);
        QVERIFY(!program.window().isEmpty());
        desktop::pressKeys({QStringLiteral("shift+Tab"), QStringLiteral("space")});
        QTest::qWait(1000);
        QVERIFY(program.running());
        QElapsedTimer exiting;
        exiting.start();
        desktop::pressKeys({QStringLiteral("Escape")});
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(exiting.elapsed() < 1000, qPrintable(QString::number(exiting.elapsed())));
    }

    void withoutBusOrServicesTheExamRunsSilently_data() {
        QTest::addColumn<bool>("buses");
        QTest::newRow("no bus at all") << false;
        QTest::newRow("buses without the services") << true;
    }
    void withoutBusOrServicesTheExamRunsSilently() {
        QFETCH(bool, buses);
        Program program(environment(buses));
        QVERIFY(!program.window().isEmpty());
        program.enterSettings(QStringLiteral("1"), QStringLiteral("2"));
        desktop::pressKeys({QStringLiteral("space")});
        QTest::qWait(3500); // past the end of the exam
        // A second exam, started once the first has unlocked 开始考试.
        program.clickStart();
        QTest::qWait(1000);
        QVERIFY(program.running());
        desktop::pressKeys({QStringLiteral("Escape")});
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(program.output(), QByteArray());
    }

    // The audition window and the usage message neither take nor end a hold,
    // before an exam or during one.
    void auditionAndUsageChangeNothing() {
        Services services({QStringLiteral("portal"), QStringLiteral("logind")}, environment(true));
        QVERIFY(services.ready());
        Program program(environment(true));
        QVERIFY(!program.window().isEmpty());
        const auto visitMenus = [&] {
            QVERIFY(program.chooseMenuItem(1));
            QTRY_VERIFY_WITH_TIMEOUT(desktop::activeWindow() != program.window(), 5000);
            desktop::pressKeys({QStringLiteral("Escape")});
            QTRY_VERIFY_WITH_TIMEOUT(desktop::activeWindow() == program.window(), 5000);
            QVERIFY(program.chooseMenuItem(2));
            QTRY_VERIFY_WITH_TIMEOUT(desktop::activeWindow() != program.window(), 5000);
            desktop::pressKeys({QStringLiteral("Return")});
            QTRY_VERIFY_WITH_TIMEOUT(desktop::activeWindow() == program.window(), 5000);
        };

        visitMenus();
        QTest::qWait(500);
        QVERIFY2(services.events().isEmpty(), qPrintable(services.events().join('\n')));

        program.clickStart();
        QTRY_COMPARE_WITH_TIMEOUT(sorted(services.takes()), sorted({portalTake, logindTake}),
                                  busTimeoutMs);
        visitMenus();
        QTest::qWait(500);
        QCOMPARE(services.events().size(), 2);
        QVERIFY(program.running());
    }
};

QTEST_GUILESS_MAIN(KeepAwakeTest)
#include "tst_keep_awake.moc"
