// The end of the Linux program through its clip player: the exit code is
// kept, and a player thread that does not end holds the exit for at most
// a second. Each row runs this program again as a child, with no sound
// server; a held player thread is one whose failure handler never returns.
#include "audio/ClipPlayer.h"
#include "audio/ClipPlayerExit.h"
#include "audio/ClipPlayerStart.h"
#include "audio/ClipPlayerThread.h"
#include "linux/audio/PulsePlayer.h"
#include "tests/app/AllocationFaults.h"

#include <QProcess>
#include <QTest>
#include <chrono>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* childArgument = "--exit-child";

// Holds the player thread for good, after telling so.
void holdPlayer(std::exception_ptr) noexcept {
    constexpr char held[] = "player held\n";
    [[maybe_unused]] const auto written = ::write(STDOUT_FILENO, held, sizeof held - 1);
    for (;;) {
        ::pause();
    }
}

// The child: plays a clip, with the player thread's request for it failing
// when `held`, and exits with `exitCode`.
int exitChild(bool held, int exitCode) {
    kestrava::startClipPlayer(holdPlayer);
    // The player's attempt to connect at start-up has failed by then, so
    // its next request is its record of the clip.
    std::this_thread::sleep_for(300ms);
    if (held) {
        allocation_faults::failNextOnThread(kestrava::PulsePlayer::threadName);
    }
    kestrava::playClip(kestrava::ClipId::StartFemale);
    std::this_thread::sleep_for(300ms);
    std::printf("exiting\n");
    kestrava::exitProcessAfterClipPlayer(exitCode);
}

} // namespace

class ClipPlayerExitTest : public QObject {
    Q_OBJECT

private slots:
    void exit_data() {
        QTest::addColumn<bool>("held");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("status");
        QTest::newRow("player ended, exit 0") << false << 0 << 0;
        QTest::newRow("player ended, exit 3") << false << 3 << 3;
        QTest::newRow("player held, exit 3") << true << 3 << 3;
        QTest::newRow("player held, exit -1") << true << -1 << 255;
    }

    void exit() {
        QFETCH(bool, held);
        QFETCH(int, exitCode);
        QFETCH(int, status);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(childArgument), QString::number(int(held)),
                     QString::number(exitCode)});
        const bool finished = child.waitForFinished(10'000);
        const QByteArray output = child.readAllStandardOutput();
        if (!finished) {
            child.kill();
            child.waitForFinished();
        }
        QVERIFY2(finished, "the exit waits for the player without a bound");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), status);
        // The thread was held, or ended, as the row says, and the clip was
        // handed over before the exit.
        QCOMPARE(output, QByteArray(held ? "player held\nexiting\n" : "exiting\n"));
    }
};

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], childArgument) == 0) {
        return exitChild(std::atoi(argv[2]) != 0, std::atoi(argv[3]));
    }
    QCoreApplication application(argc, argv);
    ClipPlayerExitTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_clip_player_exit.moc"
