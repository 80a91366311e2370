// Start-up and shut-down pieces: the shut-down list, the fatal-error text,
// the placement arithmetic, and the path a failed memory request takes.
#include "app/AllocationFailureMessage.h"
#include "app/FailureMessage.h"
#include "app/FatalErrorText.h"
#include "tests/app/AllocationFaults.h"
#include "linux/app/AfterFirstPaint.h"
#include "linux/app/PlatformChoice.h"
#include "app/Program.h"
#include "app/ProgramLife.h"
#include "linux/app/ProgramApplication.h"
#include "linux/app/QtTranslation.h"
#include "app/ShutdownList.h"
#include "audio/ClipPlayer.h"
#include "linux/audio/PulsePlayer.h"
#include "exam/NumberConversions.h"
#include "tests/support/WhileModal.h"
#include "linux/ui/OuterFrame.h"
#include "linux/ui/TaskMessage.h"
#include "linux/ui/WindowPlacement.h"
#include "linux/ui/WindowStyle.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <system_error>
#include <vector>

using namespace kestrava;

namespace {

std::vector<char> calls;
void first() {
    calls.push_back('a');
}
void second() {
    calls.push_back('b');
}

constexpr char fatalChildArgument[] = "--fatal-child";
// Beyond any address space, so the request fails at once without touching
// the memory that is there, however generously the system overcommits.
constexpr std::size_t hopelessRequest = std::numeric_limits<std::ptrdiff_t>::max();
// The request that fails first when nothing can be allocated any more.
constexpr std::size_t lastStraw = 4096;
// A request that fails on every tick of a timer behind the box.
constexpr std::size_t tickRequest = 16;
// The request of a widget's painting that fails.
constexpr std::size_t paintRequest = 48;

// A widget whose painting asks for memory that is not there, as a caption
// read back for painting would.
class FailingPaint : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        allocation_faults::failNext();
        static char* volatile kept = nullptr;
        kept = new char[paintRequest];
        delete[] kept;
    }
};

// A window that counts its paints, for the work that waits for the first.
class CountedPaints : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

CountedPaints* paintedWindow = nullptr;
int workRuns = 0;
int paintsBeforeWork = 0;

// The box text around `message`, as the tests compare it.
QString boxText(std::u16string_view message) {
    const FatalErrorText box(message);
    const std::u16string_view text = box.text();
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The size of the first clip's first request on the player thread, which
// the second clip's same request must repeat; SIZE_MAX in a row's
// failingSize stands for it.
constexpr std::size_t asTheFirstClip = std::numeric_limits<std::size_t>::max();
// The trigger whose player is made by its first clip, before the relay is
// started, as a clip asked for before the window's first paint makes it.
constexpr char playerMadeByAClip[] = "clip on the player thread, the player made by a clip";

// Failures of later handlers that the box of the first one must outlive
// before the child closes it.
int failuresToOutlive = 0;
int laterFailures = 0;

// The process's virtual size, from the kernel.
std::size_t virtualSizeKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:")) {
            return line.mid(7).trimmed().split(' ').value(0).toULongLong();
        }
    }
    return 0;
}

// What each child does inside its one handler, on the user-interface thread.
void failInHandler(const QString& trigger) {
    if (trigger == QLatin1String("beyond the address space")) {
        // Kept in a volatile so that the request cannot be optimised away.
        static char* volatile kept = nullptr;
        volatile std::size_t bytes = hopelessRequest;
        kept = new char[bytes];
        delete[] kept;
    } else if (trigger.startsWith(QLatin1String("clip with no memory"))) {
        // The player was made at start-up; once it has taken a clip, it has
        // made its spare requests and buffers.
        const ClipId clip = ClipId::FiveSecondTone;
        if (trigger.endsWith(QLatin1String("to a running player"))) {
            playClip(clip);
            QTest::qWait(500);
        }
        allocation_faults::failEvery();
        const bool played = playClip(clip);
        allocation_faults::stopFailing();
        std::printf("playClip returned %d, a request failed: %d\n", int(played),
                    int(allocation_faults::firstFailedSize() != 0));
    } else if (trigger == QLatin1String("clip on the player thread")) {
        // The player thread's first request for a clip is its record of the
        // playback, made inside a libpulse callback. Its attempt to connect
        // at start-up has failed by then. The first clip plays through and
        // tells that request's size; the second one's same request fails.
        QTest::qWait(300);
        allocation_faults::recordNextOnThread(PulsePlayer::threadName);
        playClip(ClipId::StartFemale);
        // Without it the row finds no size here and fails.
        if (QTest::qWaitFor([] { return allocation_faults::recordedSizeOnThread() != 0; }, 5000)) {
            std::fprintf(stderr, "first clip's first request: %zu\n",
                         allocation_faults::recordedSizeOnThread());
        }
        allocation_faults::failNextOnThread(PulsePlayer::threadName);
        playClip(ClipId::StartFemale);
        // The failure arrives through the event loop.
        QTest::qWait(5000);
    } else if (trigger == QLatin1String(playerMadeByAClip)) {
        // A clip asked for before the window's first paint makes the player
        // itself; the relay is started later, at that paint.
        playClip(ClipId::StartFemale);
        programLife().startClipPlayer();
        failInHandler(QStringLiteral("clip on the player thread"));
    } else if (trigger == QLatin1String("later failures behind the box")) {
        // A countdown whose every tick fails, behind the box of the first
        // failure.
        auto* tick = new QTimer(QCoreApplication::instance());
        QObject::connect(tick, &QTimer::timeout, [] {
            ++laterFailures;
            allocation_faults::failNext();
            static char* volatile kept = nullptr;
            kept = new char[tickRequest];
            delete[] kept;
        });
        tick->start(20);
        failuresToOutlive = 5;
        failInHandler(QStringLiteral("beyond the address space"));
    } else if (trigger.startsWith(QLatin1String("address space left "))) {
        // The address space is capped a little above what the process uses
        // and filled in blocks until a block fails, then to its last page;
        // then `left` KiB of the blocks are given back, and a request beyond
        // reach fails. What the box can be built from is what was left, and
        // the reserve set aside at start-up.
        const std::size_t left = trigger.section(QLatin1Char(' '), 3, 3).toULongLong() * 1024;
        // As in the program, a window with Chinese text is up by then, so
        // the fonts have been loaded.
        auto* window = new QPushButton(QStringLiteral("开始考试"));
        window->show();
        if (!QTest::qWaitForWindowExposed(window)) {
            std::fputs("the window was not shown\n", stderr);
            std::_Exit(5);
        }
        // A child whose cap did not take, or whose fill never met a failure,
        // ends with its own code, not -1, so that its row fails.
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = rlim_t(virtualSizeKiB() + 64 * 1024) * 1024;
        if (virtualSizeKiB() == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) {
            std::fputs("the cap did not take\n", stderr);
            std::_Exit(3);
        }
        constexpr std::size_t block = 16 * 1024;
        static std::vector<char*>* blocks = new std::vector<char*>;
        blocks->reserve(1 << 16);
        bool filled = false;
        try {
            while (blocks->size() < blocks->capacity()) {
                blocks->push_back(new char[block]);
            }
        } catch (const std::bad_alloc&) {
            filled = true;
        }
        if (!filled) {
            std::fputs("the fill met no failure\n", stderr);
            std::_Exit(4);
        }
        // The heap grows by its request and a pad at once, or else by a
        // megabyte mapped apart, so the address space it could not reach
        // may still hold that much, and its free pieces smaller than a
        // block more: enough for a box without the reserve. They are taken
        // too, down to the last page and the smallest piece, and never
        // given back.
        for (std::size_t size = 1024 * 1024; size >= 4096; size /= 4) {
            while (::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1,
                          0) != MAP_FAILED) {
            }
        }
        for (std::size_t size = block / 4; size >= 16; size /= 4) {
            try {
                while (true) {
                    static char* volatile kept = nullptr;
                    kept = new char[size];
                }
            } catch (const std::bad_alloc&) {
            }
        }
        allocation_faults::forgetFailures();
        for (std::size_t given = 0; given < left && !blocks->empty(); given += block) {
            delete[] blocks->back();
            blocks->pop_back();
        }
        failInHandler(QStringLiteral("beyond the address space"));
    } else if (trigger == QLatin1String("joinTexts")) {
        allocation_faults::failNext();
        const std::u16string caption = joinTexts({u"考试总时间：", u"600", u"秒"});
        std::printf("joined %zu characters\n", caption.size());
    } else if (trigger == QLatin1String("QString")) {
        // Qt's containers throw a plain std::bad_alloc, which tells no size.
        allocation_faults::failNext();
        const QString caption(100, u'6');
        std::printf("made %d characters\n", int(caption.size()));
    } else if (trigger == QLatin1String("integerToText")) {
        allocation_faults::failNext();
        std::printf("wrote %zu characters\n", integerToText(INT32_MIN).size());
    } else if (trigger == QLatin1String("foldFullWidth")) {
        allocation_faults::failNext();
        std::printf("folded %zu characters\n", foldFullWidth(u"６０秒每桌，共１０桌").size());
    } else if (trigger == QLatin1String("textToInteger")) {
        allocation_faults::failNext();
        std::printf("read %d\n", int(textToInteger(u"\u3000６００００秒每桌")));
    } else if (trigger == QLatin1String("joinTexts from a button click")) {
        // Through a widget's own event handling, as a click on 开始考试 reaches
        // the caption it builds. The window is destroyed with the others at
        // shut-down.
        auto* button = new QPushButton(QStringLiteral("开始考试"));
        QObject::connect(button, &QPushButton::clicked,
                         [] { failInHandler(QStringLiteral("joinTexts")); });
        button->show();
        if (QTest::qWaitForWindowExposed(button)) {
            QTest::mouseClick(button->windowHandle(), Qt::LeftButton, {}, button->rect().center());
        }
    } else if (trigger == QLatin1String("painting")) {
        auto* widget = new FailingPaint;
        widget->resize(200, 100);
        widget->show();
        // The failure arrives through the event loop.
        QTest::qWait(5000);
    } else if (trigger == QLatin1String("no main window")) {
        // A start-up that made no window reaches the loop with none open.
        runEventLoop();
    } else if (trigger == QLatin1String("main window never shown")) {
        // Made, with its native window, and left hidden; the process ends
        // with it.
        auto* hidden = new QWidget;
        (void)hidden->winId();
        runEventLoop();
    } else if (trigger == QLatin1String("system error in a handler")) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "timer");
    } else if (trigger == QLatin1String("box cannot be built")) {
        allocation_faults::failEvery();
        static char* volatile kept = nullptr;
        kept = new char[lastStraw];
        delete[] kept;
    }
}

// The child: a failed request inside a handler of a running application. The
// box is read and closed as soon as it is up, after the size of the request
// that failed; the callback must not run on this path.
int fatalChild(int argc, char* argv[]) {
    ProgramApplication application(argc, argv);
    programLife().prepareFatalPath();
    const QString trigger = QString::fromLocal8Bit(argv[2]);
    if (trigger != QLatin1String(playerMadeByAClip)) {
        programLife().startClipPlayer();
    }
    registerShutdownCallback(+[] { std::puts("shutdown callback ran"); });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && laterFailures >= failuresToOutlive) {
            const std::size_t failed = allocation_faults::firstFailedSize() != 0
                                           ? allocation_faults::firstFailedSize()
                                           : allocation_faults::failedSizeOnThread();
            std::printf("%zu\n%s\n%d\n%s", failed, qPrintable(box->windowTitle()), int(box->icon()),
                        qPrintable(box->text()));
            std::fflush(stdout);
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        }
    });
    poll.start(10);
    QTimer::singleShot(0, [trigger] {
        failInHandler(trigger);
        QCoreApplication::exit(0);
    });
    return application.exec();
}

// How a child run of fatalChild ended and what it wrote.
struct FatalChild {
    bool finished = false;
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    int exitCode = 0;
    QString output;
    QString errors;
};

// Runs fatalChild with `trigger`, waiting at most 10 s for it to end.
FatalChild runFatalChild(const QString& trigger) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No sound server: the player's requests are its own, not those of a
    // connection.
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent"));
    // Under AddressSanitizer the request must fail the way malloc fails. No
    // leak check: the failure unwinds through Qt's event delivery, whose
    // frames release nothing on the way, and the process then ends on
    // purpose without releasing what it holds.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) +
                           QStringLiteral(":allocator_may_return_null=1:detect_leaks=0"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(fatalChildArgument), trigger});
    FatalChild run;
    run.finished = child.waitForFinished(10000);
    if (!run.finished) {
        child.kill();
        child.waitForFinished();
    }
    run.exitStatus = child.exitStatus();
    run.exitCode = child.exitCode();
    run.output = QString::fromUtf8(child.readAllStandardOutput());
    run.errors = QString::fromUtf8(child.readAllStandardError());
    return run;
}

} // namespace

class AppTest : public QObject {
    Q_OBJECT

private slots:
    void shutdownListRunsInRegistrationOrderOnce() {
        calls.clear();
        ShutdownList list;
        list.add(first);
        list.add(second);
        list.add(first);
        list.run();
        QCOMPARE(calls, (std::vector<char>{'a', 'b'}));
        list.run();
        QCOMPARE(calls, (std::vector<char>{'a', 'b'}));
    }

    void clearedShutdownListRunsNothing() {
        calls.clear();
        ShutdownList list;
        list.add(first);
        list.clear();
        list.run();
        QVERIFY(calls.empty());
    }

    // Each child ends with exit status 255 (-1, all bits set, as the system
    // reports it) within 10 s: after the box, or where the box itself cannot
    // be built, after the same text on stderr.
    void failedAllocationIsFatal_data() {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("sizeKnown");
        QTest::addColumn<bool>("boxShown");
        // The size of the request that must fail, 0 where any size will do.
        QTest::addColumn<std::size_t>("failingSize");
        QTest::newRow("operator new beyond the address space")
            << QStringLiteral("beyond the address space") << true << true << hopelessRequest;
        QTest::newRow("clip taken on the player thread, after one has played")
            << QStringLiteral("clip on the player thread") << true << true << asTheFirstClip;
        QTest::newRow("clip taken on the player thread, the player made by a clip")
            << QString::fromLatin1(playerMadeByAClip) << true << true << asTheFirstClip;
        QTest::newRow("later failures while the box is up")
            << QStringLiteral("later failures behind the box") << true << true << hopelessRequest;
        QTest::newRow("painting a widget")
            << QStringLiteral("painting") << true << true << paintRequest;
        QTest::newRow("QString, size unknown")
            << QStringLiteral("QString") << false << true << std::size_t(0);
        QTest::newRow("the box itself")
            << QStringLiteral("box cannot be built") << true << false << lastStraw;
        // The reserve set aside for the box is what lets it be built with
        // little or nothing left: without it the rows of 0 and 64 KiB end
        // without the box, in a crash inside the toolkit or with the text
        // on stderr alone.
        for (const int left : {0, 64, 256, 1024, 16384}) {
            QTest::addRow("address space used up, %d KiB left", left)
                << QStringLiteral("address space left %1").arg(left) << true << true
                << hopelessRequest;
        }
    }
    void failedAllocationIsFatal() {
        QFETCH(QString, trigger);
        QFETCH(bool, sizeKnown);
        QFETCH(bool, boxShown);
        QFETCH(std::size_t, failingSize);
#if defined(__SANITIZE_ADDRESS__)
        if (trigger.startsWith(QLatin1String("address space left "))) {
            QSKIP("AddressSanitizer maps its shadow memory as it goes; a cap on the address space "
                  "would test the sanitizer, not the program");
        }
#endif
        const FatalChild child = runFatalChild(trigger);
        const QString& output = child.output;
        const QString& errors = child.errors;
        QVERIFY2(child.finished, qPrintable(output + errors));
        QCOMPARE(child.exitStatus, QProcess::NormalExit);
        QCOMPARE(child.exitCode, 255);

        if (boxShown) {
            // The child tells the size of the request that failed first.
            const qsizetype sizeEnd = output.indexOf(QLatin1Char('\n'));
            QVERIFY2(sizeEnd > 0, qPrintable(output));
            const std::size_t failedSize = output.first(sizeEnd).toULongLong();
            QVERIFY(failedSize > 0);
            if (failingSize == asTheFirstClip) {
                const QRegularExpression first(
                    QStringLiteral("first clip's first request: (\\d+)"));
                const QRegularExpressionMatch match = first.match(errors);
                QVERIFY2(match.hasMatch(), qPrintable(errors));
                failingSize = match.captured(1).toULongLong();
                QVERIFY(failingSize > 0);
            }
            if (failingSize != 0) {
                QCOMPARE(failedSize, failingSize);
            }
            const AllocationFailureMessage message(sizeKnown ? std::optional(failedSize)
                                                             : std::nullopt);
            const QString expected = output.first(sizeEnd + 1) +
                                     QStringLiteral("错误\n%1\n").arg(int(QMessageBox::Critical)) +
                                     boxText(message.text());
            QCOMPARE(output, expected);
        } else {
            const AllocationFailureMessage message(lastStraw);
            QCOMPARE(output, QString());
            QVERIFY2(errors.endsWith(boxText(message.text())), qPrintable(errors));
        }
    }

    // A play on the user-interface thread with no memory left: a player that
    // has taken a clip asks nothing of the heap for the next one, and one
    // that has not yet taken any finds no memory for its copy, which is
    // silent, as a clip that cannot be played is.
    void clipWithNoMemory_data() {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("output");
        QTest::newRow("to a running player")
            << QStringLiteral("clip with no memory to a running player")
            << QStringLiteral("playClip returned 1, a request failed: 0\n");
        QTest::newRow("before the player has taken a clip")
            << QStringLiteral("clip with no memory before the first")
            << QStringLiteral("playClip returned 0, a request failed: 1\n");
    }
    void clipWithNoMemory() {
        QFETCH(QString, trigger);
        QFETCH(QString, output);
        const FatalChild child = runFatalChild(trigger);
        QVERIFY2(child.finished, qPrintable(child.output + child.errors));
        QCOMPARE(child.exitStatus, QProcess::NormalExit);
        QCOMPARE(child.output, output);
        QCOMPARE(child.exitCode, 0);
    }

    // A new text that cannot get its memory reports the size it asked for:
    // its characters and the terminating zero, two bytes each. The child
    // tells the size of the request that failed, as malloc saw it.
    void failedTextGivesItsSize_data() {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("text");
        QTest::newRow("joinTexts")
            << QStringLiteral("joinTexts") << QStringLiteral(u"考试总时间：600秒");
        QTest::newRow("joinTexts from a button click")
            << QStringLiteral("joinTexts from a button click")
            << QStringLiteral(u"考试总时间：600秒");
        QTest::newRow("integerToText")
            << QStringLiteral("integerToText") << QStringLiteral("-2147483648");
        QTest::newRow("foldFullWidth")
            << QStringLiteral("foldFullWidth") << QStringLiteral(u"60秒每桌,共10桌");
        QTest::newRow("textToInteger, its folded copy")
            << QStringLiteral("textToInteger") << QStringLiteral(u" 60000秒每桌");
    }
    void failedTextGivesItsSize() {
        QFETCH(QString, trigger);
        QFETCH(QString, text);
        const std::size_t bytes = (static_cast<std::size_t>(text.size()) + 1) * 2;
        const FatalChild child = runFatalChild(trigger);
        QVERIFY2(child.finished, qPrintable(child.output + child.errors));
        QCOMPARE(child.exitStatus, QProcess::NormalExit);
        QCOMPARE(child.exitCode, 255);
        const QString expected =
            QString::number(bytes) +
            QStringLiteral("\n错误\n%1\n").arg(int(QMessageBox::Critical)) +
            QStringLiteral(u"运行时出错!\r\n\r\n错误信息：分配 %1 字节内存失败!\r\n").arg(bytes);
        QCOMPARE(child.output, expected);
    }

    // Fatal errors that are no failed memory request end the same way: the
    // box with their own message, exit status 255.
    void otherFailureIsFatal_data() {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("message");
        QTest::newRow("main window not created")
            << QStringLiteral("no main window") << QStringLiteral("创建主窗口失败!");
        QTest::newRow("main window made, never shown")
            << QStringLiteral("main window never shown") << QStringLiteral("创建主窗口失败!");
        QTest::newRow("std::system_error from a handler")
            << QStringLiteral("system error in a handler")
            << QString::fromStdString(
                   std::system_error(
                       std::make_error_code(std::errc::resource_unavailable_try_again), "timer")
                       .what());
    }
    void otherFailureIsFatal() {
        QFETCH(QString, trigger);
        QFETCH(QString, message);
        const FatalChild child = runFatalChild(trigger);
        QVERIFY2(child.finished, qPrintable(child.output + child.errors));
        QCOMPARE(child.exitStatus, QProcess::NormalExit);
        QCOMPARE(child.exitCode, 255);
        // No memory request failed: the child tells 0 for its size.
        const std::u16string text = message.toStdU16String();
        QCOMPARE(child.output,
                 QStringLiteral("0\n错误\n%1\n").arg(int(QMessageBox::Critical)) + boxText(text));
    }

    // The work put off until the first paint runs once, from the event
    // loop, after that paint, and not again at later paints.
    void workAfterFirstPaintRunsOnceAfterIt() {
        CountedPaints window;
        window.resize(200, 100);
        paintedWindow = &window;
        workRuns = 0;
        paintsBeforeWork = 0;
        runAfterFirstPaint(window, [] {
            ++workRuns;
            paintsBeforeWork = paintedWindow->paints;
        });
        window.show();
        QCOMPARE(workRuns, 0);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(workRuns, 1);
        QVERIFY(paintsBeforeWork >= 1);
        const int paints = window.paints;
        window.repaint();
        window.update();
        QTRY_VERIFY(window.paints > paints + 1);
        QCoreApplication::processEvents();
        QCOMPARE(workRuns, 1);
        paintedWindow = nullptr;
    }

    void centredTopLeft_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QPoint(710, 300);
        QTest::newRow("1366x768") << QSize(1366, 768) << QPoint(433, 144);
        QTest::newRow("odd remainders truncate") << QSize(1025, 769) << QPoint(262, 144);
        QTest::newRow("screen smaller than window") << QSize(401, 300) << QPoint(-49, -90);
    }
    void centredTopLeft() {
        QFETCH(QSize, screen);
        QFETCH(QPoint, topLeft);
        QCOMPARE(kestrava::centredTopLeft(screen, QSize(500, 480)), topLeft);
    }

    // The usage message, the refusal of too many tables and the fatal error
    // all go through this box, each with its own icon.
    void messageBoxReadsChinese_data() {
        QTest::addColumn<int>("icon");
        QTest::newRow("usage, no icon") << int(MessageIcon::None);
        QTest::newRow("refusal, information") << int(MessageIcon::Information);
        QTest::newRow("fatal error") << int(MessageIcon::Error);
    }
    void messageBoxReadsChinese() {
        QFETCH(int, icon);
        loadQtTranslation();
        QStringList buttons;
        QStringList textFamilies;
        const bool shown = whileModal(
            "QMessageBox",
            [&] {
                showTaskModalMessage(QStringLiteral("提示"), QStringLiteral("考试桌数"),
                                     MessageIcon(icon));
            },
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                for (const QAbstractButton* button : box->buttons()) {
                    buttons << button->text();
                }
                for (const QLabel* label : box->findChildren<QLabel*>()) {
                    if (label->text() == QStringLiteral("考试桌数")) {
                        textFamilies = label->font().families();
                    }
                }
                QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            });
        QVERIFY(shown);
        QCOMPARE(buttons, QStringList{QStringLiteral("确定")});
        // The control face with its CJK fallback, not the banner's Kai.
        QCOMPARE(textFamilies, guiFont().families());
    }

    void editBoxMenuReadsChinese() {
        loadQtTranslation();
        QLineEdit edit(QStringLiteral("60"));
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                texts << action->text();
            }
        }
        for (const char* expected : {"撤消", "重做", "剪切", "复制", "粘贴", "删除", "全选"}) {
            QVERIFY2(!texts.filter(QString::fromUtf8(expected)).isEmpty(),
                     qPrintable(texts.join(u' ')));
        }
    }

    void platformChoice_data() {
        QTest::addColumn<QByteArray>("qtQpaPlatform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("chosen");
        QTest::newRow("X session") << QByteArray() << QByteArray(":0") << QByteArray("xcb;wayland");
        QTest::newRow("Wayland session with XWayland")
            << QByteArray() << QByteArray(":1") << QByteArray("xcb;wayland");
        QTest::newRow("Wayland session without XWayland")
            << QByteArray() << QByteArray() << QByteArray("wayland");
        QTest::newRow("user's wayland kept")
            << QByteArray("wayland") << QByteArray(":0") << QByteArray();
        QTest::newRow("user's xcb kept") << QByteArray("xcb") << QByteArray() << QByteArray();
        QTest::newRow("user's list kept")
            << QByteArray("wayland;xcb") << QByteArray(":0") << QByteArray();
    }
    void platformChoice() {
        QFETCH(QByteArray, qtQpaPlatform);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, chosen);
        QCOMPARE(kestrava::choosePlatform({qtQpaPlatform, display}), chosen);
    }

    void clientSizeLeavesRoomForTheFrame() {
        QCOMPARE(clientSizeFor({500, 480}, {1, 20, 1, 1}), QSize(498, 459));
        QCOMPARE(clientSizeFor({500, 480}, {}), QSize(500, 480));
    }

    // The outer rectangle is centred on a primary monitor that is not at
    // 0,0. A frame that cannot be real is refused rather than fitted: the
    // window would keep the size it gives.
    void clientRectFitsOnlyARealFrame_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<QRect>("client");
        QTest::newRow("not framed yet") << 0 << 0 << 0 << 0 << QRect(1990, 500, 500, 480);
        QTest::newRow("title bar and border") << 1 << 20 << 1 << 1 << QRect(1991, 520, 498, 459);
        QTest::newRow("wide border, tall title") << 5 << 31 << 7 << 9 << QRect(1995, 531, 488, 440);
        // A frame from which a fitted client would come out 999 × 959.
        QTest::newRow("negative margins") << -710 << -300 << 211 << -179 << QRect();
        QTest::newRow("one negative margin") << 0 << -20 << 0 << 0 << QRect();
        QTest::newRow("no height left") << 0 << 240 << 0 << 240 << QRect();
        QTest::newRow("no width left") << 250 << 20 << 251 << 1 << QRect();
    }
    void clientRectFitsOnlyARealFrame() {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, right);
        QFETCH(int, bottom);
        QFETCH(QRect, client);
        const std::optional<QRect> fitted =
            clientRectFor(QRect(1990, 500, 500, 480), QMargins(left, top, right, bottom));
        QCOMPARE(fitted.value_or(QRect()), client);
    }
};

int main(int argc, char* argv[]) {
    if (argc == 3 && qstrcmp(argv[1], fatalChildArgument) == 0) {
        return fatalChild(argc, argv);
    }
    QApplication application(argc, argv);
    AppTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app.moc"
