// The program's life, start-up to the end of the process and the fatal path,
// over a face that records what it is asked to do. Each row runs in a child
// process of its own, since every way through ends the process; the child
// writes its record to a pipe as it ends, and the parent holds the record
// and the exit code against the row.
#include "app/AllocationFailure.h"
#include "app/ProgramLife.h"
#include "app/ShutdownList.h"

#include <QTest>
#include <cfenv>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

using namespace kestrava;

namespace {

// Where the row's failure comes from, if anywhere.
enum class Fault {
    None,
    // The toolkit cannot be made: no box is possible yet.
    WindowLayer,
    // Building the main window.
    MainWindow,
    MainWindowNonStd,
    // Made, never shown.
    MainWindowHidden,
    // A handler run by the loop.
    Handler,
    HandlerNonStd,
    // A handler, then a tick behind its box.
    SecondBehindBox,
    // A handler, then the box: not shown, its own event, its building.
    BoxNotShown,
    BoxOwnEvent,
    BoxThrows,
    // The player thread, once the player runs.
    Player,
    // The wake-up for the player's failure is refused by the system.
    PlayerWake,
};

std::string record;
int pipeEnd = -1;

// Child side: the record goes to the parent as the process ends.
[[noreturn]] void endChild(int exitCode) {
    [[maybe_unused]] const auto written = ::write(pipeEnd, record.data(), record.size());
    std::_Exit(exitCode);
}

std::string utf8(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// Ends each line: the box text has line breaks of its own.
constexpr char lineEnd = '\x1e';

void log(const std::string& line) {
    record += line + lineEnd;
}

// Throws as a handler would, inside the catch handler the face puts around
// it, and hands the failure to the life as the face does.
template <typename Failure>
void failInHandler(ProgramLife& life, Failure failure, FailureSite site) {
    try {
        throw failure;
    } catch (...) {
        life.reportFailureInFlight(site);
    }
}

class RecordingFace final : public ProgramFace {
public:
    explicit RecordingFace(Fault fault) : m_fault(fault) {}

    void attach(ProgramLife& life, FatalReport& report) {
        m_life = &life;
        m_report = &report;
    }

    void noteBoxThread() override { log("note box thread"); }
    bool boxPossibleHere() override { return m_windowLayer; }

    void prepareWindowLayer() override {
        log("prepare window layer");
        if (m_fault == Fault::WindowLayer) {
            throw AllocationFailure(96);
        }
        m_windowLayer = true;
        // Toolkits have been seen to leave the rounding changed.
        std::fesetround(FE_UPWARD);
    }
    void showMainWindow() override {
        log(std::fegetround() == FE_TONEAREST ? "show main window"
                                              : "show main window, rounding up");
        switch (m_fault) {
        case Fault::MainWindow:
            throw AllocationFailure(1234);
        case Fault::MainWindowNonStd:
            throw 42;
        default:
            m_shown = m_fault != Fault::MainWindowHidden;
        }
    }
    void afterFirstPaint(void (*work)()) override {
        log("after first paint");
        m_afterFirstPaint = work;
    }
    bool windowShown() override { return m_shown; }

    void runEventLoop() override {
        log("loop");
        // The first paint; what follows it runs from an event, whose
        // failures the face hands to the life.
        try {
            m_afterFirstPaint();
        } catch (...) {
            m_life->reportFailureInFlight();
        }
        switch (m_fault) {
        case Fault::Handler:
        case Fault::SecondBehindBox:
        case Fault::BoxNotShown:
        case Fault::BoxOwnEvent:
        case Fault::BoxThrows:
            failInHandler(*m_life, AllocationFailure(24), FailureSite::Program);
            break;
        case Fault::HandlerNonStd:
            failInHandler(*m_life, 42, FailureSite::Program);
            break;
        case Fault::Player: {
            // As the player does, from its own thread.
            std::thread([this] {
                m_playerFailed(std::make_exception_ptr(AllocationFailure(640)));
            }).join();
            if (m_woken) {
                m_onWoken();
            }
            break;
        }
        default:
            break;
        }
        log("quit");
    }

    void makePlayerFailureWake(void (*onWoken)()) override {
        log("make player failure wake");
        if (m_fault == Fault::PlayerWake) {
            throw std::system_error(std::make_error_code(std::errc::too_many_files_open),
                                    "eventfd");
        }
        m_onWoken = onWoken;
    }
    void wakeForPlayerFailure() noexcept override { m_woken = true; }
    void startClipPlayer(ClipPlayerFailureHandler onFailure) override {
        log(onFailure != nullptr ? "start clip player" : "start clip player without a handler");
        m_playerFailed = onFailure;
    }

    bool showFatalBox(const FatalErrorText& text) override {
        log(std::string(m_report->reserveHeld() ? "box, reserve held: " : "box: ") +
            utf8(text.text()));
        switch (m_fault) {
        case Fault::SecondBehindBox:
            // A tick of the countdown behind the box.
            failInHandler(*m_life, AllocationFailure(16), FailureSite::Program);
            log("left behind the box");
            break;
        case Fault::BoxNotShown:
            return false;
        case Fault::BoxOwnEvent:
            failInHandler(*m_life, AllocationFailure(8), FailureSite::Box);
            break;
        case Fault::BoxThrows:
            throw AllocationFailure(4096);
        default:
            break;
        }
        log("box closed");
        return true;
    }

    void destroyWindows() override { log("destroy windows"); }
    void releaseWindowLayer(int exitCode) override {
        log("release window layer " + std::to_string(exitCode));
    }
    void endProcess(int exitCode) override {
        log("end " + std::to_string(exitCode));
        endChild(exitCode);
    }
    void endWithoutBox(std::u16string_view text) override {
        log("end without box: " + utf8(text));
        endChild(-1);
    }

private:
    Fault m_fault;
    ProgramLife* m_life = nullptr;
    FatalReport* m_report = nullptr;
    bool m_windowLayer = false;
    bool m_shown = false;
    void (*m_afterFirstPaint)() = nullptr;
    void (*m_onWoken)() = nullptr;
    ClipPlayerFailureHandler m_playerFailed = nullptr;
    bool m_woken = false;
};

// The child: the program's main, exitProgram(runProgram()), over the face.
[[noreturn]] void runChild(Fault fault) {
    registerShutdownCallback([] { log("shut-down list"); });
    RecordingFace face(fault);
    FatalReport report;
    ProgramLife life(face, report);
    face.attach(life, report);
    life.exit(life.run());
}

struct ChildEnd {
    QStringList record;
    int exitCode = 0;
};

ChildEnd runInChild(Fault fault) {
    int ends[2];
    if (::pipe(ends) != 0) {
        return {{QStringLiteral("no pipe")}, 0};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        pipeEnd = ends[1];
        runChild(fault);
    }
    ::close(ends[1]);
    std::string written;
    char buffer[4096];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
        written.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ChildEnd end;
    end.record = QString::fromStdString(written).split(QLatin1Char(lineEnd), Qt::SkipEmptyParts);
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return end;
}

// The box shown with `message`, its reserve freed; the box text's line
// breaks are CR LF.
QString box(const QString& message) {
    return QStringLiteral("box: 运行时出错!\r\n\r\n错误信息：%1\r\n").arg(message);
}

QString endWithoutBox(const QString& message) {
    return QStringLiteral("end without box: 运行时出错!\r\n\r\n错误信息：%1\r\n").arg(message);
}

QStringList operator+(QStringList lines, const QString& line) {
    lines.append(line);
    return lines;
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestProgramLife : public QObject {
    Q_OBJECT

private slots:
    void life_data();
    void life();
};

void TestProgramLife::life_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QStringList>("record");
    QTest::addColumn<int>("exitCode");

    const QStringList startUp{QStringLiteral("note box thread"),
                              QStringLiteral("prepare window layer"),
                              QStringLiteral("show main window")};
    const QStringList running =
        startUp + QStringList{QStringLiteral("after first paint"), QStringLiteral("loop"),
                              QStringLiteral("make player failure wake"),
                              QStringLiteral("start clip player")};
    // After the box: no shut-down list, the windows gone, -1.
    const QStringList afterBox{QStringLiteral("box closed"), QStringLiteral("destroy windows"),
                               QStringLiteral("release window layer -1"), QStringLiteral("end -1")};
    const QString handlerMessage = QStringLiteral("分配 24 字节内存失败!");

    QTest::newRow("start and exit")
        << Fault::None
        << running + QStringList{QStringLiteral("quit"), QStringLiteral("destroy windows"),
                                 QStringLiteral("shut-down list"),
                                 QStringLiteral("release window layer 0"), QStringLiteral("end 0")}
        << 0;
    QTest::newRow("start-up, before the window layer")
        << Fault::WindowLayer
        << QStringList{QStringLiteral("note box thread"), QStringLiteral("prepare window layer"),
                       endWithoutBox(QStringLiteral("分配 96 字节内存失败!"))}
        << 255;
    QTest::newRow("start-up, the main window")
        << Fault::MainWindow << startUp + box(QStringLiteral("分配 1234 字节内存失败!")) + afterBox
        << 255;
    QTest::newRow("start-up, the main window never shown")
        << Fault::MainWindowHidden
        << startUp +
               QStringList{QStringLiteral("after first paint"),
                           box(QStringLiteral("创建主窗口失败!"))} +
               afterBox
        << 255;
    QTest::newRow("start-up, no std::exception")
        << Fault::MainWindowNonStd << startUp + box(QStringLiteral("未知错误!")) + afterBox << 255;
    QTest::newRow("a handler") << Fault::Handler << running + box(handlerMessage) + afterBox << 255;
    QTest::newRow("a handler, no std::exception")
        << Fault::HandlerNonStd << running + box(QStringLiteral("未知错误!")) + afterBox << 255;
    // The tick behind the box is left there; the box still tells the first.
    QTest::newRow("a second failure while the box is up")
        << Fault::SecondBehindBox
        << running + box(handlerMessage) + QStringList{QStringLiteral("left behind the box")} +
               afterBox
        << 255;
    QTest::newRow("the box not shown")
        << Fault::BoxNotShown << running + box(handlerMessage) + endWithoutBox(handlerMessage)
        << 255;
    QTest::newRow("the box's own event")
        << Fault::BoxOwnEvent << running + box(handlerMessage) + endWithoutBox(handlerMessage)
        << 255;
    QTest::newRow("the box cannot be built")
        << Fault::BoxThrows << running + box(handlerMessage) + endWithoutBox(handlerMessage) << 255;
    QTest::newRow("the player's failure")
        << Fault::Player << running + box(QStringLiteral("分配 640 字节内存失败!")) + afterBox
        << 255;
    // The player never runs without the way its failure takes to the box.
    QTest::newRow("the player's wake-up refused")
        << Fault::PlayerWake
        << startUp +
               QStringList{QStringLiteral("after first paint"), QStringLiteral("loop"),
                           QStringLiteral("make player failure wake"),
                           box(QString::fromStdString(
                               std::system_error(
                                   std::make_error_code(std::errc::too_many_files_open), "eventfd")
                                   .what()))} +
               afterBox
        << 255;
}

void TestProgramLife::life() {
    QFETCH(Fault, fault);
    QFETCH(QStringList, record);
    QFETCH(int, exitCode);
    const ChildEnd end = runInChild(fault);
    // One text, so that a failure shows the whole record.
    QCOMPARE(end.record.join(u'\n'), record.join(u'\n'));
    QCOMPARE(end.exitCode, exitCode);
}

QTEST_APPLESS_MAIN(TestProgramLife)

#include "tst_program_life.moc"
