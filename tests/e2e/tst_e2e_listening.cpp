// The built program as a user meets it: started on an X display with a window
// manager, driven by real keys and clicks, heard through its own sound server.
// Everything it plays is recorded and the clips are found in the recording by
// correlation; timings are compared with the exam's schedule, counted from
// the moment the start announcement is heard. The main case is heard through
// PulseAudio and through PipeWire's PulseAudio service, as on a desktop.
#include "tests/e2e/Desktop.h"
#include "tests/e2e/HeardComparison.h"
#include "tests/e2e/Listening.h"
#include "tests/support/PipeWireServer.h"
#include "tests/support/PulseServer.h"
#include "tests/support/StandInBus.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

using namespace kestrava::e2e;

namespace {

enum class ServerKind { PulseAudio, PipeWire };

constexpr int windowTimeoutMs = 20000;
// Where the menu bar's only menu is, relative to the main window.
const QPoint programMenuTitle{30, 10};
// 按钮8 ("男声" of the table-change row) in the audition window.
const QPoint auditionMoveMaleButton{194 + 20, 242 + 12};

} // namespace

Q_DECLARE_METATYPE(ServerKind)

class ListeningTest : public QObject {
    Q_OBJECT

    kestrava::test::PulseServer pulseAudio_;
    kestrava::test::PipeWireServer pipeWire_;            // runs only during a case that asks for it
    kestrava::test::SoundServer* server_ = &pulseAudio_; // what the running case hears
    std::size_t firstFrame_ = 0;
    std::vector<ReferenceClip> clips_;
    QProcess program_;
    QString mainWindow_;

    // Starts the recording, then the program, and waits for its main window.
    // `sessionBus`, if given, is the program's DBUS_SESSION_BUS_ADDRESS.
    void launch(const QString& sessionBus = {}) {
        firstFrame_ = server_->frameCount();
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PULSE_SERVER", QString::fromUtf8(server_->address()));
        if (!sessionBus.isEmpty()) {
            environment.insert("DBUS_SESSION_BUS_ADDRESS", sessionBus);
        }
        program_.setProcessEnvironment(environment);
        program_.setProcessChannelMode(QProcess::ForwardedChannels);
        program_.start(KESTRAVA_PROGRAM, {});
        QVERIFY2(program_.waitForStarted(windowTimeoutMs), "the program did not start");
        mainWindow_ = desktop::waitForWindow("^Kestrava$", windowTimeoutMs);
        QVERIFY2(!mainWindow_.isEmpty(), "no window titled Kestrava appeared");
        QVERIFY2(desktop::activate(mainWindow_), "the main window could not be activated");
    }

    // From the start-up focus in the table count: fills in both settings and
    // leaves the focus on 开始考试.
    void enterSettings(int secondsPerTable, int tables) {
        desktop::pressKeys({"ctrl+a"});
        desktop::typeText(QString::number(tables));
        desktop::pressKeys({"shift+Tab", "shift+Tab", "ctrl+a"});
        desktop::typeText(QString::number(secondsPerTable));
        desktop::pressKeys({"Tab"});
    }

    // Opens the program menu by a click on its title and, once its drop-down
    // is on the screen, clicks an item by its place in it (1 试听效果,
    // 2 使用说明, 3 退出程序); the three items share its height evenly.
    void chooseMenuItem(int place) {
        desktop::clickAt(mainWindow_, programMenuTitle);
        QString dropDown;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(dropDown = desktop::otherWindowOf(program_.processId(), mainWindow_)).isEmpty(),
            5000);
        const QRect menu = desktop::geometry(dropDown);
        desktop::clickAt(dropDown, {menu.width() / 2, menu.height() * (2 * place - 1) / 6});
    }

    // Waits for the program to end and returns its exit code, or -2 if it had
    // to be killed; the recording then runs on a little so that a sound that
    // outlived the program would be caught.
    int awaitExit(int timeoutMs) {
        int code = -2;
        if (program_.waitForFinished(timeoutMs))
            code = program_.exitStatus() == QProcess::NormalExit ? program_.exitCode() : -3;
        else {
            program_.kill();
            program_.waitForFinished();
        }
        QThread::msleep(700);
        return code;
    }

    // Everything the sink played since the program was started, as heard.
    Listening listen() const { return kestrava::e2e::listen(*server_, firstFrame_, clips_); }

    // A female exam of `tables` tables was heard from its start announcement
    // on exactly as due, and nothing before it.
    void verifyExamHeard(int secondsPerTable, int tables) const {
        const auto listening = listen();
        QVERIFY2(listening.complete, "the recording fell behind the sink");
        const auto origin = listening.firstOf("StartFemale");
        QVERIFY2(origin, qPrintable("no start announcement\n" + listening.describe(0)));
        const QString faults =
            examFaults(listening, *origin, expectedPrompts(secondsPerTable, tables, true));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        QVERIFY2(listening.heard.front().startSeconds >= *origin - tolerance,
                 qPrintable("a clip before the start\n" + listening.describe(*origin)));
    }

private slots:
    void initTestCase() {
        QVERIFY2(pulseAudio_.start(), "the private PulseAudio server did not start");
        clips_ = referenceClips(KESTRAVA_CLIP_DIR);
        QVERIFY2(clips_.size() == 9, "a clip of " KESTRAVA_CLIP_DIR " could not be read");
    }

    void cleanup() {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished();
        }
        // Every case hears PulseAudio unless it asks otherwise; PipeWire's
        // graph, which keeps cycling while it records, is not left running
        // to load the cases that follow.
        pipeWire_.stop();
        server_ = &pulseAudio_;
    }

    void femaleExamOfTwoTables_data() {
        QTest::addColumn<ServerKind>("server");
        QTest::newRow("pulseaudio") << ServerKind::PulseAudio;
        QTest::newRow("pipewire") << ServerKind::PipeWire;
    }

    void femaleExamOfTwoTables() {
        QFETCH(ServerKind, server);
        if (server == ServerKind::PipeWire) {
            QVERIFY2(pipeWire_.start(), "the private PipeWire did not start");
            server_ = &pipeWire_;
        }
        launch();
        enterSettings(6, 2);
        desktop::pressKeys({"space"});
        QThread::msleep(12000 + 1500);
        desktop::pressKeys({"Escape"});
        QCOMPARE(awaitExit(5000), 0);
        verifyExamHeard(6, 2);
    }

    // A hung desktop session does not stop an exam: with a session bus that
    // takes connections and never answers, or with nothing at the address,
    // the window comes up, an exam is heard as due, and Esc ends the program
    // with 0. A client of the silent bus would wait for it without end; the
    // bounds only leave room for a loaded machine.
    void examWhateverTheSessionBus_data() {
        QTest::addColumn<bool>("busListens");
        QTest::newRow("bus that never answers") << true;
        QTest::newRow("nothing at the address") << false;
    }
    void examWhateverTheSessionBus() {
        QFETCH(bool, busListens);
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        const QString busPath = directory.filePath("bus");
        const kestrava::test::StandInBus bus(
            {QFile::encodeName(busPath), false},
            busListens ? kestrava::test::StandIn::NeverAnswers
                       : kestrava::test::StandIn::NothingListening);
        QElapsedTimer clock;
        clock.start();
        launch("unix:path=" + busPath);
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY2(clock.elapsed() < 8000,
                 qPrintable(QString("the window took %1 ms").arg(clock.elapsed())));
        enterSettings(6, 1);
        desktop::pressKeys({"space"});
        QThread::msleep(6000 + 1500);
        desktop::pressKeys({"Escape"});
        QCOMPARE(awaitExit(5000), 0);
        verifyExamHeard(6, 1);
    }

    // The program's process stopped for 2.5 s from 5.3 s into an exam of
    // 20 s at one table, over the ticks of seconds 6 and 7: the two come
    // as one tick when it goes on, and every prompt after it comes on a whole
    // second, one second later than without the stall.
    void examKeepsItsSecondsAfterAStall() {
        launch();
        enterSettings(20, 1);
        const auto pressed = std::chrono::steady_clock::now();
        desktop::pressKeys({"space"});
        std::this_thread::sleep_until(pressed + std::chrono::milliseconds(5300));
        const Stall stall = stallProcess(program_.processId(), 2500);
        QThread::msleep(20000 - 7800 + 1000 + 1500);
        desktop::pressKeys({"Escape"});
        QCOMPARE(awaitExit(5000), 0);

        const auto listening = listen();
        QVERIFY2(listening.complete, "the recording fell behind the sink");
        const auto origin = listening.firstOf("StartFemale");
        QVERIFY2(origin, qPrintable("no start announcement\n" + listening.describe(0)));
        qInfo().noquote() << listening.describe(*origin);
        const QString faults = stalledExamFaults(*server_, firstFrame_, listening, *origin, stall,
                                                 expectedPrompts(20, 1, true));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    void maleVoiceChosenByArrowKey() {
        launch();
        desktop::pressKeys({"ctrl+a"});
        desktop::typeText("1");
        desktop::pressKeys({"Tab", "Right"}); // 女播音员, then over to 男播音员
        QThread::msleep(1200);                // let its sample end before the start
        desktop::pressKeys({"Tab", "ctrl+a"});
        desktop::typeText("7");
        desktop::pressKeys({"Tab", "space"});
        QThread::msleep(7000 + 1500);
        desktop::pressKeys({"Escape"});
        QCOMPARE(awaitExit(5000), 0);

        const auto listening = listen();
        QVERIFY2(listening.complete, "the recording fell behind the sink");
        const auto origin = listening.firstOf("StartMale");
        QVERIFY2(origin, qPrintable("no male start announcement\n" + listening.describe(0)));
        const QString faults = examFaults(listening, *origin, expectedPrompts(7, 1, false));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        const auto& first = listening.heard.front();
        QVERIFY2(first.name == "MaleSelected" &&
                     first.startSeconds + first.durationSeconds <= *origin &&
                     listening.heard[1].startSeconds >= *origin - tolerance,
                 qPrintable("the male sample alone should come before the start\n" +
                            listening.describe(*origin)));
    }

    void auditionWindowOpenedDuringExam() {
        // 9 s at one table: the seconds before the first tone leave room for
        // a clip played from the audition window without covering a prompt.
        launch();
        enterSettings(9, 1);
        desktop::pressKeys({"space"});
        chooseMenuItem(1);
        QTRY_VERIFY_WITH_TIMEOUT(desktop::activeWindow() != mainWindow_, 3000);
        const QString audition = desktop::activeWindow();
        QThread::msleep(1000);
        desktop::clickAt(audition, auditionMoveMaleButton);
        QThread::msleep(8500);          // past the end announcement
        desktop::pressKeys({"Escape"}); // closes the audition window
        QTRY_VERIFY_WITH_TIMEOUT(desktop::activeWindow() == mainWindow_, 3000);
        desktop::pressKeys({"Escape"}); // and then the program
        QCOMPARE(awaitExit(5000), 0);

        const auto listening = listen();
        QVERIFY2(listening.complete, "the recording fell behind the sink");
        const auto origin = listening.firstOf("StartFemale");
        QVERIFY2(origin, qPrintable("no start announcement\n" + listening.describe(0)));
        // The audition clip, heard once in the quiet seconds, is not part of
        // the exam; everything else is exactly the exam's schedule.
        const auto extra = std::find_if(listening.heard.begin(), listening.heard.end(),
                                        [](const Detection& d) { return d.name == "MoveMale"; });
        QVERIFY2(extra != listening.heard.end() && extra->startSeconds > *origin + 0.5 &&
                     extra->startSeconds + extra->durationSeconds < *origin + 4 - tolerance,
                 qPrintable("the audition clip was not heard in the quiet seconds\n" +
                            listening.describe(*origin)));
        auto examClips = listening.heard;
        examClips.erase(examClips.begin() + (extra - listening.heard.begin()));
        const auto mismatches =
            scheduleMismatches(examClips, *origin, expectedPrompts(9, 1, true), tolerance);
        QVERIFY2(mismatches.empty(),
                 qPrintable(joined(mismatches) + '\n' + listening.describe(*origin)));
        QVERIFY2(unexplainedSound(listening.audible, listening.heard, clipMargin).empty(),
                 qPrintable("a sound that is none of the clips\n" + listening.describe(*origin)));
    }

    void exitFromMenuCutsAnnouncementOff() {
        launch();
        enterSettings(6, 2);
        desktop::pressKeys({"space"});
        chooseMenuItem(3);
        QCOMPARE(awaitExit(5000), 0);

        const auto listening = listen();
        QVERIFY2(listening.complete, "the recording fell behind the sink");
        QVERIFY2(!listening.audible.empty(), "the start announcement was not heard at all");
        const double onset = listening.audible.front().start;
        const double heardFor = listening.audible.back().end - onset;
        const double fullLength = std::find_if(clips_.begin(), clips_.end(), [](const auto& c) {
                                      return c.name == "StartFemale";
                                  })->sound.seconds();
        QVERIFY2(heardFor < fullLength - 0.1,
                 qPrintable(QStringLiteral("sound went on for %1 s of a %2 s announcement\n")
                                .arg(heardFor, 0, 'f', 3)
                                .arg(fullLength, 0, 'f', 3) +
                            listening.describe(onset)));
    }

    void escEndsRunningExam() {
        launch();
        enterSettings(6, 2);
        desktop::pressKeys({"space"});
        QThread::msleep(2500);
        desktop::pressKeys({"Escape"});
        QCOMPARE(awaitExit(5000), 0);

        const auto listening = listen();
        QVERIFY2(listening.complete, "the recording fell behind the sink");
        const auto origin = listening.firstOf("StartFemale");
        QVERIFY2(origin, qPrintable("no start announcement\n" + listening.describe(0)));
        // What was heard is the head of the schedule up to Esc, about 2.5 s
        // in: the start announcement and two or three tones, nothing after.
        const auto& heard = listening.heard;
        QVERIFY2(heard.size() >= 3 && heard.size() <= 4, qPrintable(listening.describe(*origin)));
        const auto due = expectedPrompts(6, 2, true);
        const std::vector<ExpectedClip> head(due.begin(),
                                             due.begin() + std::ptrdiff_t(heard.size()));
        const auto mismatches = scheduleMismatches(heard, *origin, head, tolerance);
        QVERIFY2(mismatches.empty(),
                 qPrintable(joined(mismatches) + '\n' + listening.describe(*origin)));
        QVERIFY2(unexplainedSound(listening.audible, listening.heard, clipMargin).empty(),
                 qPrintable(listening.describe(*origin)));
    }
};

QTEST_GUILESS_MAIN(ListeningTest)
#include "tst_e2e_listening.moc"
