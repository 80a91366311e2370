/*
 * Runs exams through startExam and onTick on an ExamRig. It checks each requested clip and the
 * count at which it was requested, the countdown caption, the timer period, which controls end up
 * enabled, and the keep-awake journal entries. The rows cover ordinary plans, tone windows that
 * run together, zero and negative settings that never finish, and a total that wraps. Separate
 * slots check the first and last ticks, a repeated exam and a change of voice during an exam.
 */
#include "exam/CountdownTick.h"
#include "exam/ExamStart.h"
#include "exam/ExamState.h"
#include "tests/exam/support/ExamRig.h"

#include <QRegularExpression>
#include <QTest>

using namespace kestrava;

namespace {

// Formats an entry the same way the rig's play function does, so expected lists compare string for
// string.
QString at(int r, const char* clip) {
    return QStringLiteral("%1 %2").arg(r).arg(QLatin1String(clip));
}

// The tone once a second from `from` down to `downTo`.
QStringList tones(int from, int downTo) {
    // Both ends are included, counting down. For example, tones(545, 541) gives five entries.
    QStringList list;
    for (int r = from; r >= downTo; --r)
        list << at(r, "FiveSecondTone");
    return list;
}

// Returns the rig's whole clip list, not only this run's clips, so a caller that runs a second
// exam on the same rig clears clips first.
QStringList runExam(ExamRig& rig, int ticks) {
    startExam(rig.context);
    for (int i = 0; i < ticks; ++i)
        onTick(rig.context);
    return rig.clips;
}

} // namespace

class TestCountdownTick : public QObject {
    Q_OBJECT

private slots:
    void scheduleOfAWholeExam_data();
    void scheduleOfAWholeExam();
    void firstTickShowsTheCount();
    void lastTickShowsZeroThenFinishes();
    void finishUnlocksTheStartAndTheRadiosOnly();
    void secondExamRunsTheSameSchedule();
    void announcerIsReadWhenTheClipIsChosen();
    void countWrapsAtTheBottomOfTheRange();
};

// Each row runs startExam and then `ticks` ticks; `clips` is every clip
// requested, with the count standing when it was requested. Rows that end
// run exactly the total; rows that never end run a bounded stretch.
void TestCountdownTick::scheduleOfAWholeExam_data() {
    QTest::addColumn<QString>("secondsPerTable");
    QTest::addColumn<QString>("tableCount");
    QTest::addColumn<bool>("male");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QStringList>("clips");

    // Tones fall on the five counts just above each of 540, 480, …, 60 and 0. A Move clip falls on
    // each boundary below 600, and the End clip falls at 0.
    QTest::newRow("60 x 10, worked example")
        << QStringLiteral("60") << QStringLiteral("10") << false << 600 << true
        << QStringList{at(600, "StartFemale")} + tones(545, 541) +
               QStringList{at(540, "MoveFemale")} + tones(485, 481) +
               QStringList{at(480, "MoveFemale")} + tones(425, 421) +
               QStringList{at(420, "MoveFemale")} + tones(365, 361) +
               QStringList{at(360, "MoveFemale")} + tones(305, 301) +
               QStringList{at(300, "MoveFemale")} + tones(245, 241) +
               QStringList{at(240, "MoveFemale")} + tones(185, 181) +
               QStringList{at(180, "MoveFemale")} + tones(125, 121) +
               QStringList{at(120, "MoveFemale")} + tones(65, 61) +
               QStringList{at(60, "MoveFemale")} + tones(5, 1) + QStringList{at(0, "EndFemale")};
    QTest::newRow("60 x 10, male voice")
        << QStringLiteral("60") << QStringLiteral("10") << true << 600 << true
        << QStringList{at(600, "StartMale")} + tones(545, 541) + QStringList{at(540, "MoveMale")} +
               tones(485, 481) + QStringList{at(480, "MoveMale")} + tones(425, 421) +
               QStringList{at(420, "MoveMale")} + tones(365, 361) +
               QStringList{at(360, "MoveMale")} + tones(305, 301) +
               QStringList{at(300, "MoveMale")} + tones(245, 241) +
               QStringList{at(240, "MoveMale")} + tones(185, 181) +
               QStringList{at(180, "MoveMale")} + tones(125, 121) +
               QStringList{at(120, "MoveMale")} + tones(65, 61) + QStringList{at(60, "MoveMale")} +
               tones(5, 1) + QStringList{at(0, "EndMale")};
    // With 6-second tables every count from 17 down to 0 gets a tone, a Move clip or the End clip,
    // so there is no silent second.
    QTest::newRow("6 x 3") << QStringLiteral("6") << QStringLiteral("3") << false << 18 << true
                           << QStringList{at(18, "StartFemale")} + tones(17, 13) +
                                  QStringList{at(12, "MoveFemale")} + tones(11, 7) +
                                  QStringList{at(6, "MoveFemale")} + tones(5, 1) +
                                  QStringList{at(0, "EndFemale")};
    // The boundaries are 5, 10 and 15, so each five-count tone window begins on the boundary above
    // it. The expected list has tones at 10 and 5 and no Move clip.
    QTest::newRow("5 x 3, no table change heard")
        << QStringLiteral("5") << QStringLiteral("3") << false << 15 << true
        << QStringList{at(15, "StartFemale")} + tones(14, 1) + QStringList{at(0, "EndFemale")};
    // Only counts 2 and 1 lie between the start at 3 and the end, and both get a tone.
    QTest::newRow("1 x 3") << QStringLiteral("1") << QStringLiteral("3") << true << 3 << true
                           << QStringList{at(3, "StartMale")} + tones(2, 1) +
                                  QStringList{at(0, "EndMale")};
    QTest::newRow("600 x 1") << QStringLiteral("600") << QStringLiteral("1") << false << 600 << true
                             << QStringList{at(600, "StartFemale")} + tones(5, 1) +
                                    QStringList{at(0, "EndFemale")};
    // The two negative settings multiply to a total of 600 but plan no table boundaries, so only
    // the Start and End clips are heard.
    QTest::newRow("-60 x -10, empty list, no tones")
        << QStringLiteral("-60") << QStringLiteral("-10") << false << 600 << true
        << QStringList{at(600, "StartFemale"), at(0, "EndFemale")};
    // With a total of 0, the first tick takes the count to -1, so it never equals 0 after a tick
    // and the exam does not finish.
    QTest::newRow("60 x 0 never ends") << QStringLiteral("60") << QStringLiteral("0") << false
                                       << 3000 << false << QStringList{at(0, "StartFemale")};
    QTest::newRow("0 x 10 never ends") << QStringLiteral("0") << QStringLiteral("10") << false
                                       << 3000 << false << QStringList{at(0, "StartFemale")};
    // A negative total starts at -600 and only moves further down, so this exam never finishes
    // either.
    QTest::newRow("-60 x 10 never ends") << QStringLiteral("-60") << QStringLiteral("10") << true
                                         << 3000 << false << QStringList{at(-600, "StartMale")};
}

void TestCountdownTick::scheduleOfAWholeExam() {
    QFETCH(QString, secondsPerTable);
    QFETCH(QString, tableCount);
    QFETCH(bool, male);
    QFETCH(int, ticks);
    QFETCH(bool, ends);
    QFETCH(QStringList, clips);

    ExamRig rig;
    rig.controls.texts[Setting::SecondsPerTable] = secondsPerTable;
    rig.controls.texts[Setting::TableCount] = tableCount;
    if (male)
        rig.chooseMale();

    QCOMPARE(runExam(rig, ticks), clips);
    // startExam sets the timer to 1000 ms, and finishing sets it back to 0.
    QCOMPARE(rig.controls.timerPeriod, ends ? 0 : 1000);
    QCOMPARE(rig.controls.enabled[ExamControl::StartButton], ends);
    // An exam that never ends keeps the session awake until the program ends.
    QCOMPARE(rig.journal.count(QStringLiteral("keep awake")), 1);
    QCOMPARE(rig.journal.count(QStringLiteral("let sleep")), ends ? 1 : 0);
}

void TestCountdownTick::firstTickShowsTheCount() {
    ExamRig rig;
    startExam(rig.context);
    // startExam leaves the countdown caption as the start-up text; only a tick rewrites it, in the
    // tick's own format.
    QCOMPARE(rig.controls.captions[Caption::Countdown], QStringLiteral(u"时间倒计时：0秒．"));
    onTick(rig.context);
    QCOMPARE(rig.state.remainingSeconds, 599);
    QCOMPARE(rig.controls.captions[Caption::Countdown], QStringLiteral(u"时间倒计时：599秒"));

    // A table count of 0 gives a total of 0, and the caption keeps following the count below zero.
    ExamRig neverEnding;
    neverEnding.controls.texts[Setting::TableCount] = QStringLiteral("0");
    startExam(neverEnding.context);
    onTick(neverEnding.context);
    onTick(neverEnding.context);
    QCOMPARE(neverEnding.controls.captions[Caption::Countdown],
             QStringLiteral(u"时间倒计时：-2秒"));
}

void TestCountdownTick::lastTickShowsZeroThenFinishes() {
    ExamRig rig;
    rig.controls.texts[Setting::SecondsPerTable] = QStringLiteral("6");
    rig.controls.texts[Setting::TableCount] = QStringLiteral("1");
    // In a single 6-second table, five ticks leave the count at 1. The journal is then cleared so
    // that the next tick's steps are compared on their own.
    runExam(rig, 5);
    rig.journal.clear();
    onTick(rig.context);
    // Finishing runs in this order: the caption shows 0, the timer stops, the start button and
    // both radios are enabled, the End clip plays, and then the session is let sleep.
    QCOMPARE(rig.journal,
             (QStringList{QStringLiteral(u"caption Countdown 时间倒计时：0秒"),
                          QStringLiteral("timer 0"), QStringLiteral("enable StartButton"),
                          QStringLiteral("enable FemaleRadio"), QStringLiteral("enable MaleRadio"),
                          QStringLiteral("play EndFemale"), QStringLiteral("let sleep")}));
}

void TestCountdownTick::finishUnlocksTheStartAndTheRadiosOnly() {
    ExamRig rig;
    runExam(rig, 600);
    QCOMPARE(rig.state.remainingSeconds, 0);
    // The edit boxes stay disabled after the exam, and the total caption keeps the planned 600.
    QCOMPARE(rig.controls.enabled[ExamControl::SecondsPerTableEdit], false);
    QCOMPARE(rig.controls.enabled[ExamControl::TableCountEdit], false);
    QCOMPARE(rig.controls.enabled[ExamControl::FemaleRadio], true);
    QCOMPARE(rig.controls.enabled[ExamControl::MaleRadio], true);
    QCOMPARE(rig.controls.enabled[ExamControl::StartButton], true);
    QCOMPARE(rig.controls.captions[Caption::Countdown], QStringLiteral(u"时间倒计时：0秒"));
    QCOMPARE(rig.controls.captions[Caption::ExamTotal], QStringLiteral(u"考试总时间：600秒"));
}

void TestCountdownTick::secondExamRunsTheSameSchedule() {
    ExamRig rig;
    const QStringList first = runExam(rig, 600);
    rig.clips.clear();
    QCOMPARE(runExam(rig, 600), first);
    // There are ten boundaries, not twenty, so the second startExam replaced the first plan's list
    // instead of adding to it.
    QCOMPARE(rig.state.tableBoundaries.size(), 10u);
    QCOMPARE(rig.journal.filter(QRegularExpression(QStringLiteral("^(keep awake|let sleep)$"))),
             (QStringList{QStringLiteral("keep awake"), QStringLiteral("let sleep"),
                          QStringLiteral("keep awake"), QStringLiteral("let sleep")}));
}

void TestCountdownTick::announcerIsReadWhenTheClipIsChosen() {
    ExamRig rig;
    rig.controls.texts[Setting::SecondsPerTable] = QStringLiteral("6");
    rig.controls.texts[Setting::TableCount] = QStringLiteral("3");
    // Five ticks into a 6 x 3 exam the count is 13. The next 13 ticks bring it to 0, and every
    // announcer clip among them is male, so the voice is read at each request rather than once at
    // the start.
    runExam(rig, 5);
    rig.chooseMale();
    rig.clips.clear();
    for (int i = 0; i < 13; ++i)
        onTick(rig.context);
    QCOMPARE(rig.clips, QStringList{at(12, "MoveMale")} + tones(11, 7) +
                            QStringList{at(6, "MoveMale")} + tones(5, 1) +
                            QStringList{at(0, "EndMale")});
}

void TestCountdownTick::countWrapsAtTheBottomOfTheRange() {
    // 65536 x 32768 = 2^31 plans a total of -2^31; the next count is 2^31 - 1.
    ExamRig rig;
    rig.controls.texts[Setting::SecondsPerTable] = QStringLiteral("65536");
    rig.controls.texts[Setting::TableCount] = QStringLiteral("32768");
    runExam(rig, 1);
    QCOMPARE(rig.state.remainingSeconds, 2147483647);
    QCOMPARE(rig.controls.captions[Caption::Countdown],
             QStringLiteral(u"时间倒计时：2147483647秒"));
    // The Start clip was requested before the tick, at the wrapped total.
    QCOMPARE(rig.clips, QStringList{at(std::numeric_limits<int>::min(), "StartFemale")});
}

// Runs without a QApplication, since the rig needs no widgets.
QTEST_APPLESS_MAIN(TestCountdownTick)
#include "tst_countdown_tick.moc"
