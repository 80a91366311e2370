/*
 * Checks the exam start handler, the two announcer radio handlers and the announcer lookup against
 * an ExamRig. The rig logs each control change, caption, timer request and played clip as a line
 * of text in its journal, and holds the controls' texts, captions, enabled and checked flags next
 * to the exam state. Each test sets up the rig, calls one handler on its context, then compares
 * the journal or the rig's fields. The rows cover both start clips, table counts on each side of
 * the limit, the radio click cases and every pairing of checked radios.
 */
#include "exam/Announcer.h"
#include "exam/ExamStart.h"
#include "exam/ExamState.h"
#include "tests/exam/support/ExamRig.h"

#include <QTest>

using namespace kestrava;

// Registering Announcer lets it serve as a column type for QTest::addColumn and QFETCH in the
// announcer rows.
Q_DECLARE_METATYPE(kestrava::Announcer)

class TestExamStart : public QObject {
    Q_OBJECT

private slots:
    void startRunsItsStepsInOrder_data();
    void startRunsItsStepsInOrder();
    void countAboveTheLimitChangesNothing_data();
    void countAboveTheLimitChangesNothing();
    void countsUpToTheLimitStart_data();
    void countsUpToTheLimitStart();
    void radioClicks_data();
    void radioClicks();
    void announcerFollowsTheFemaleRadio_data();
    void announcerFollowsTheFemaleRadio();
};

// A rig where chooseMale is not called starts with the female clip, so only the male row calls it.
void TestExamStart::startRunsItsStepsInOrder_data() {
    QTest::addColumn<bool>("male");
    QTest::addColumn<QString>("startClip");

    QTest::newRow("female") << false << QStringLiteral("play StartFemale");
    QTest::newRow("male") << true << QStringLiteral("play StartMale");
}

void TestExamStart::startRunsItsStepsInOrder() {
    QFETCH(bool, male);
    QFETCH(QString, startClip);

    ExamRig rig;
    if (male)
        rig.chooseMale();
    startExam(rig.context);

    // The whole journal is compared, so an extra entry or a change of order fails. The five
    // settings controls are disabled first, then the total caption is written, the one-second
    // timer is requested, the start clip plays, and the screen is kept awake last.
    QCOMPARE(rig.journal,
             (QStringList{
                 QStringLiteral("disable SecondsPerTableEdit"),
                 QStringLiteral("disable TableCountEdit"), QStringLiteral("disable FemaleRadio"),
                 QStringLiteral("disable MaleRadio"), QStringLiteral("disable StartButton"),
                 QStringLiteral(u"caption ExamTotal 考试总时间：600秒"),
                 QStringLiteral("timer 1000"), startClip, QStringLiteral("keep awake")}));
    // With the rig's defaults, the table count is 10 (ten boundaries) and the total is 600, which
    // makes 60 seconds a table, the same rate the 100000-table row gives (6000000 / 100000).
    QCOMPARE(rig.state.remainingSeconds, 600);
    QCOMPARE(rig.state.tableBoundaries.size(), 10u);
    // The journal above has no Countdown caption entry, so this is the caption the rig starts
    // with, and start leaves it alone even though remainingSeconds is now 600.
    QCOMPARE(rig.controls.captions[Caption::Countdown], QStringLiteral(u"时间倒计时：0秒．"));
}

void TestExamStart::countAboveTheLimitChangesNothing_data() {
    QTest::addColumn<QString>("tableCount");

    QTest::newRow("one above") << QStringLiteral("100001");
    // The count is folded from full-width digits before the limit check, so this full-width 100001
    // is refused just as the ASCII one is.
    QTest::newRow("full-width one above")
        << QStringLiteral(u"\uFF11\uFF10\uFF10\uFF10\uFF10\uFF11");
    QTest::newRow("int max") << QStringLiteral("2147483647");
    // textToInteger clamps this to int max rather than wrapping, so it stays above the limit and
    // is refused.
    QTest::newRow("clamped beyond int max") << QStringLiteral("99999999999");
}

void TestExamStart::countAboveTheLimitChangesNothing() {
    QFETCH(QString, tableCount);

    ExamRig rig;
    rig.controls.texts[Setting::TableCount] = tableCount;
    // Non-default state and boundaries are seeded so that any partial reset by a refused start
    // would show in the checks below.
    rig.state.remainingSeconds = 42;
    rig.state.tableBoundaries = {7, 8, 9};
    const std::map<Caption, QString> captionsBefore = rig.controls.captions;
    const std::map<ExamControl, bool> enabledBefore = rig.controls.enabled;

    startExam(rig.context);

    // A refused start logs only this entry: it plays no clip, requests no timer, and changes no
    // caption or enabled flag.
    QCOMPARE(rig.journal, QStringList{QStringLiteral("refuse")});
    QVERIFY(rig.clips.isEmpty());
    QCOMPARE(rig.state.remainingSeconds, 42);
    QCOMPARE(rig.state.tableBoundaries, (std::vector<std::int32_t>{7, 8, 9}));
    QVERIFY(rig.controls.captions == captionsBefore);
    QVERIFY(rig.controls.enabled == enabledBefore);
    QCOMPARE(rig.controls.timerPeriod, 0);
}

void TestExamStart::countsUpToTheLimitStart_data() {
    QTest::addColumn<QString>("tableCount");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("boundaryCount");

    // The total is 60 times the count, computed in double and cut to the low 32 bits: 100000 gives
    // 6000000. -5 gives -300 with no boundaries. -99999999999 clamps to int min, and 60 × -2^31 =
    // -15 × 2^33 has zero low 32 bits, so the total is 0.
    QTest::newRow("at the limit") << QStringLiteral("100000") << 6000000 << 100000;
    QTest::newRow("negative count") << QStringLiteral("-5") << -300 << 0;
    QTest::newRow("below int min") << QStringLiteral("-99999999999") << 0 << 0;
}

void TestExamStart::countsUpToTheLimitStart() {
    QFETCH(QString, tableCount);
    QFETCH(int, total);
    QFETCH(int, boundaryCount);

    ExamRig rig;
    rig.controls.texts[Setting::TableCount] = tableCount;
    startExam(rig.context);

    QVERIFY(!rig.journal.contains(QStringLiteral("refuse")));
    QCOMPARE(rig.controls.timerPeriod, 1000);
    QCOMPARE(rig.controls.enabled[ExamControl::StartButton], false);
    QCOMPARE(rig.state.remainingSeconds, total);
    QCOMPARE(rig.state.tableBoundaries.size(), std::size_t(boundaryCount));
    // Each clip is logged with a number in front of it, and that number equals the total here.
    // Negative and zero totals still start the exam with the female clip.
    QCOMPARE(rig.clips, QStringList{QStringLiteral("%1 StartFemale").arg(total)});
}

void TestExamStart::radioClicks_data() {
    QTest::addColumn<bool>("clickMale");
    QTest::addColumn<bool>("femaleChecked");
    QTest::addColumn<bool>("maleChecked");
    QTest::addColumn<QStringList>("journal");

    // A click checks its radio button before the handler runs.
    QTest::newRow("female clicked")
        << false << true << true
        << QStringList{QStringLiteral("uncheck MaleRadio"), QStringLiteral("play FemaleSelected")};
    // The male radio is already unchecked here, yet the uncheck is still logged, so the handler
    // unchecks the other radio without testing it first.
    QTest::newRow("female clicked again")
        << false << true << false
        << QStringList{QStringLiteral("uncheck MaleRadio"), QStringLiteral("play FemaleSelected")};
    // When the clicked radio ends up unchecked, the handler does nothing at all.
    QTest::newRow("female not checked") << false << false << true << QStringList{};
    // The male handler plays its clip before unchecking the female radio, which is the reverse of
    // the female handler's order.
    QTest::newRow("male clicked") << true << true << true
                                  << QStringList{QStringLiteral("play MaleSelected"),
                                                 QStringLiteral("uncheck FemaleRadio")};
    QTest::newRow("male clicked again")
        << true << false << true
        << QStringList{QStringLiteral("play MaleSelected"), QStringLiteral("uncheck FemaleRadio")};
    QTest::newRow("male not checked") << true << true << false << QStringList{};
}

void TestExamStart::radioClicks() {
    QFETCH(bool, clickMale);
    QFETCH(bool, femaleChecked);
    QFETCH(bool, maleChecked);
    QFETCH(QStringList, journal);

    ExamRig rig;
    // The checked flags are set directly to stand for the state after the click, before the
    // handler runs.
    rig.controls.checked[ExamControl::FemaleRadio] = femaleChecked;
    rig.controls.checked[ExamControl::MaleRadio] = maleChecked;
    if (clickMale)
        selectMale(rig.context);
    else
        selectFemale(rig.context);
    QCOMPARE(rig.journal, journal);
}

void TestExamStart::announcerFollowsTheFemaleRadio_data() {
    QTest::addColumn<bool>("femaleChecked");
    QTest::addColumn<bool>("maleChecked");
    QTest::addColumn<Announcer>("announcer");

    // Only the female radio decides the announcer: checked gives Female and unchecked gives Male,
    // whatever the male radio shows, as the "neither" and "both" rows confirm.
    QTest::newRow("female") << true << false << Announcer::Female;
    QTest::newRow("male") << false << true << Announcer::Male;
    QTest::newRow("neither") << false << false << Announcer::Male;
    QTest::newRow("both") << true << true << Announcer::Female;
}

void TestExamStart::announcerFollowsTheFemaleRadio() {
    QFETCH(bool, femaleChecked);
    QFETCH(bool, maleChecked);
    QFETCH(Announcer, announcer);

    ExamRig rig;
    rig.controls.checked[ExamControl::FemaleRadio] = femaleChecked;
    rig.controls.checked[ExamControl::MaleRadio] = maleChecked;
    QCOMPARE(currentAnnouncer(rig.controls), announcer);
}

// Runs the tests without creating a QApplication. The moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_APPLESS_MAIN(TestExamStart)
#include "tst_exam_start.moc"
