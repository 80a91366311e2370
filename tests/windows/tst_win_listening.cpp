// The real kestrava.exe under Wine as a user meets it: driven by keys and
// clicks, heard through a private PulseAudio whose sink is recorded (Wine
// hands the program's sound to it). The clips are found in the recording by
// correlation and timed from the moment the start announcement is heard.
#include "tests/e2e/ExpectedPrompts.h"
#include "tests/e2e/HeardComparison.h"
#include "tests/e2e/Listening.h"
#include "tests/support/PulseServer.h"
#include "tests/windows/support/WindowsBuild.h"
#include "tests/windows/support/WineWindows.h"

#include <QFile>
#include <QTest>
#include <QThread>
#include <array>
#include <chrono>
#include <cmath>
#include <thread>

using namespace kestrava::e2e;
using kestrava::test::PulseServer;
using Clock = PulseServer::Clock;

namespace {

const QString mainTitle = QStringLiteral("Kestrava");
const QString auditionTitle = QStringLiteral("试听效果");

// A text box is emptied by keys alone: to its end, then back over more
// characters than it holds.
const QStringList emptyTextBox{"End",       "BackSpace", "BackSpace", "BackSpace", "BackSpace",
                               "BackSpace", "BackSpace", "BackSpace", "BackSpace"};

// A play button of the audition window: its top-left corner in the window
// and the clip it plays.
struct PlayButton {
    const char* name;
    QPoint place;
    const char* clip;
};

// Every play button, row by row, the female one first.
constexpr std::array<PlayButton, 8> playButtons{{
    {"按钮1", {28, 164}, "StartFemale"},
    {"按钮6", {194, 164}, "StartMale"},
    {"按钮3", {28, 203}, "EndFemale"},
    {"按钮7", {194, 203}, "EndMale"},
    {"按钮4", {28, 242}, "MoveFemale"},
    {"按钮8", {194, 242}, "MoveMale"},
    {"按钮5", {28, 283}, "FiveSecondTone"},
    {"按钮9", {194, 283}, "FiveSecondTone"},
}};
constexpr QSize playButtonSize{40, 25};
// Longer than any clip (at most 939 ms), so each press is heard on its own.
constexpr int pressSpacingMs = 1500;
// Clips heard with a gap or a piece lost that a case lets pass. Wine feeds
// each stream from a thread of its own that now and then starts late, even
// on a quiet machine and with a player that does nothing else: about one
// damaged clip in 45 s of sound here, so that a case of some 6 s of sound
// now and then hears two but hardly ever three.
constexpr qsizetype allowedDamagedClips = 2;

// Every damaged clip printed; true when there are few enough to pass.
bool fewDamagedClips(const QStringList& damaged) {
    for (const QString& line : damaged)
        qWarning().noquote() << "damaged:" << line;
    return damaged.size() <= allowedDamagedClips;
}

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Each clip heard from `origin` on, with its offset from the nearest whole
// second, for the log: how close to its second each prompt came.
QString offsets(const Listening& listening, double origin) {
    QStringList lines;
    for (const auto& clip : listening.heard) {
        const double since = clip.startSeconds - origin;
        if (since > -tolerance) {
            lines << QStringLiteral("%1 at second %2: %3 ms")
                         .arg(QString::fromStdString(clip.name))
                         .arg(std::lround(since))
                         .arg((since - std::round(since)) * 1000, 0, 'f', 1);
        }
    }
    return lines.join('\n');
}

} // namespace

class TstWinListening : public QObject {
    Q_OBJECT

    PulseServer server_;
    std::vector<ReferenceClip> clips_;

    // Waits for the program to end; the recording then runs on a little so
    // that a sound that outlived the program would be caught.
    static std::optional<int> awaitExit(WineProgram& program) {
        const auto code = program.waitForExit();
        QThread::msleep(700);
        return code;
    }

private slots:
    void initTestCase();
    void femaleExamOfTwoTables();
    void examKeepsItsSecondsAfterAStall();
    void everyAuditionButton();
};

void TstWinListening::initTestCase() {
    QVERIFY2(server_.start(), "the private PulseAudio server did not start");
    // Wine takes the server from the environment of each program it starts.
    qputenv("PULSE_SERVER", server_.address());
    clips_ = referenceClips(KESTRAVA_CLIP_DIR);
    QVERIFY2(clips_.size() == 9, "a clip of " KESTRAVA_CLIP_DIR " could not be read");
}

// Six seconds at each of two tables with the female announcer, after both
// samples have been sounded by the arrow keys: the whole exam heard, every
// prompt at its second, then Esc ends the running program.
void TstWinListening::femaleExamOfTwoTables() {
    const std::size_t firstFrame = server_.frameCount();
    WineProgram program(windowsBuildFile(QStringLiteral("kestrava.exe")));
    QVERIFY2(program.waitForMainWindow(), program.output().constData());

    // The focus starts in the table count.
    pressKeys(emptyTextBox);
    typeText(QStringLiteral("2"));
    pressKeys({"Tab", "Right"}); // 女播音员, then over to 男播音员: the male sample
    QThread::msleep(1200);       // let it end before the next one
    pressKeys({"Left"});         // back to 女播音员: the female sample
    QThread::msleep(1200);
    pressKeys(QStringList{"shift+Tab", "shift+Tab", "shift+Tab"} + emptyTextBox);
    typeText(QStringLiteral("6"));
    pressKeys({"Tab", "space"}); // 开始考试
    QThread::msleep(12000 + 1500);
    pressKeys({"Escape"});
    QCOMPARE(awaitExit(program), std::optional<int>(0));

    const Listening listening = listen(server_, firstFrame, clips_);
    QVERIFY2(listening.complete, "the recording fell behind the sink");
    const auto origin = listening.firstOf("StartFemale");
    QVERIFY2(origin, qPrintable("no start announcement\n" + listening.describe(0)));
    qInfo().noquote() << "offsets from the due second:\n" + offsets(listening, *origin);
    // In full: a failure message is cut short.
    const QString faults = examFaults(listening, *origin, expectedPrompts(6, 2, true));
    if (!faults.isEmpty())
        qWarning().noquote() << faults;
    QVERIFY2(faults.isEmpty(), "the exam was not heard as due (above)");
    QVERIFY2(fewDamagedClips(damagedClips(server_, firstFrame, listening, clips_, *origin)),
             "clips of the exam were heard damaged (above)");
    // Before the start: the two samples alone, in the order chosen, each
    // over before the start announcement.
    const auto& heard = listening.heard;
    QVERIFY2(heard.size() > 2 && heard[0].name == "MaleSelected" &&
                 heard[1].name == "FemaleSelected" &&
                 heard[1].startSeconds + heard[1].durationSeconds <= *origin &&
                 heard[2].startSeconds >= *origin - tolerance,
             qPrintable("the male and then the female sample should come before the start\n" +
                        listening.describe(*origin)));
}

// The program's process stopped for 2.5 s from 5.3 s into an exam of 20 s
// at one table, over the ticks of seconds 6 and 7: the two come as one
// tick when it goes on, and every prompt after it comes on a whole second,
// one second later than without the stall. Only the program's own process
// is stopped: the wineserver and Wine's other processes go on, as the
// system would while a Windows program is held up.
void TstWinListening::examKeepsItsSecondsAfterAStall() {
    const std::size_t firstFrame = server_.frameCount();
    WineProgram program(windowsBuildFile(QStringLiteral("kestrava.exe")));
    QVERIFY2(program.waitForMainWindow(), program.output().constData());
    QFile name(QStringLiteral("/proc/%1/comm").arg(program.processId()));
    QVERIFY(name.open(QIODevice::ReadOnly));
    QCOMPARE(name.readAll().trimmed(), QByteArray("kestrava.exe"));

    // The focus starts in the table count.
    pressKeys(emptyTextBox);
    typeText(QStringLiteral("1"));
    pressKeys(QStringList{"shift+Tab", "shift+Tab"} + emptyTextBox);
    typeText(QStringLiteral("20"));
    pressKeys({"Tab"});
    const auto pressed = Clock::now();
    pressKeys({"space"}); // 开始考试
    std::this_thread::sleep_until(pressed + std::chrono::milliseconds(5300));
    const Stall stall = stallProcess(program.processId(), 2500);
    QThread::msleep(20000 - 7800 + 1000 + 1500);
    pressKeys({"Escape"});
    QCOMPARE(awaitExit(program), std::optional<int>(0));

    const Listening listening = listen(server_, firstFrame, clips_);
    QVERIFY2(listening.complete, "the recording fell behind the sink");
    const auto origin = listening.firstOf("StartFemale");
    QVERIFY2(origin, qPrintable("no start announcement\n" + listening.describe(0)));
    qInfo().noquote() << "offsets from the due second:\n" + offsets(listening, *origin);
    for (const QString& line : damagedClips(server_, firstFrame, listening, clips_, *origin))
        qInfo().noquote() << "damaged:" << line;
    // Told by where sound begins: Wine's sound after its process was stopped
    // damages the first clip or two (heard split by a gap, or a tone found a
    // second before the sound it came with), which is not the tick's doing.
    const QString faults = stalledExamFaults(server_, firstFrame, listening, *origin, stall,
                                             expectedPrompts(20, 1, true), HeardBy::Onsets);
    if (!faults.isEmpty())
        qWarning().noquote() << faults;
    QVERIFY2(faults.isEmpty(), "the exam was not heard as due after the stall (above)");
    // The end, told by the one clip that lasts most of a second, one tick late.
    const auto end = listening.firstOf("EndFemale");
    QVERIFY2(end && std::abs(*end - *origin - 21) <= stallTolerance,
             qPrintable("the end announcement was not heard one second late\n" +
                        listening.describe(*origin)));
}

// The eight play buttons of the audition window clicked one after another:
// each clip is heard once, after its own click and before the next, and
// nothing else; then 返回 closes the window and Esc the program.
void TstWinListening::everyAuditionButton() {
    const std::size_t firstFrame = server_.frameCount();
    WineProgram program(windowsBuildFile(QStringLiteral("kestrava.exe")));
    QVERIFY2(program.waitForMainWindow(), program.output().constData());
    chooseMenuItem(reportWindow(mainTitle).value_or(ReportedWindow{}), 0);
    QVERIFY(waitUntil([] { return reportWindow(auditionTitle).has_value(); }, 10000));
    const auto audition = reportWindow(auditionTitle);
    QVERIFY(audition);

    std::vector<Clock::time_point> pressed;
    for (const PlayButton& button : playButtons) {
        const auto before = Clock::now();
        pressed.push_back(before);
        clickAt(audition->outer.topLeft() + button.place +
                QPoint(playButtonSize.width() / 2, playButtonSize.height() / 2));
        QThread::msleep(std::max<int>(0, pressSpacingMs - int(msBetween(before, Clock::now()))));
    }
    pressed.push_back(Clock::now());

    const auto back = audition->control(QStringLiteral("Button"), QStringLiteral("返回"));
    QVERIFY(back);
    clickControl(*back);
    QVERIFY(waitUntil([] { return !reportWindow(auditionTitle).has_value(); }, 10000));
    QVERIFY(
        waitUntil([] { return reportWindow(mainTitle).value_or(ReportedWindow{}).active; }, 5000));
    pressKeys({"Escape"});
    QCOMPARE(awaitExit(program), std::optional<int>(0));

    const Listening listening = listen(server_, firstFrame, clips_);
    QVERIFY2(listening.complete, "the recording fell behind the sink");
    const auto& heard = listening.heard;
    QVERIFY2(heard.size() == playButtons.size(), qPrintable(listening.describe(0)));
    for (std::size_t i = 0; i < playButtons.size(); ++i) {
        const auto at = server_.timeOfFrame(frameAt(firstFrame, heard[i].startSeconds));
        QVERIFY2(heard[i].name == playButtons[i].clip && at > pressed[i] && at < pressed[i + 1],
                 qPrintable(QStringLiteral("%1 should play %2, heard %3 ms after its click\n")
                                .arg(QString::fromUtf8(playButtons[i].name),
                                     QString::fromLatin1(playButtons[i].clip))
                                .arg(msBetween(pressed[i], at), 0, 'f', 0) +
                            listening.describe(0)));
    }
    QVERIFY2(unexplainedSound(listening.audible, heard, clipMargin).empty(),
             qPrintable("a sound that is none of the clips\n" + listening.describe(0)));
    QVERIFY2(fewDamagedClips(damagedClips(server_, firstFrame, listening, clips_, 0)),
             "clips of the audition window were heard damaged (above)");
}

QTEST_GUILESS_MAIN(TstWinListening)
#include "tst_win_listening.moc"
