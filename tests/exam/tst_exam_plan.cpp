/*
 * Calls computePlan on an ExamRig and checks its three outputs: the total in remainingSeconds, the
 * ExamTotal caption, and the table ends in tableBoundaries. The cases cover zero, negative, blank
 * and full-width settings, 32-bit wrap of the products, a very long pasted value, repeated
 * planning, and releaseExamState.
 */
#include "exam/ExamPlan.h"
#include "exam/ExamState.h"
#include "tests/exam/support/ExamRig.h"

#include <QTest>

using namespace kestrava;

namespace {

QList<int> boundariesOf(const ExamState& state) {
    // Copies the boundaries into a QList<int> so that they compare directly against the data rows'
    // boundaries column.
    return {state.tableBoundaries.begin(), state.tableBoundaries.end()};
}

} // namespace

class TestExamPlan : public QObject {
    Q_OBJECT

private slots:
    void planFollowsTheSettings_data();
    void planFollowsTheSettings();
    void oversizedProductsWrapTo32Bits();
    void longPastedSecondsGiveTheSamePlanAsTheirNumber();
    void secondPlanIsRebuiltFromEmpty();
    void planReadsTheBoxesAfresh();
    void planWritesOnlyTheTotalCaption();
    void releaseGivesTheListBack();
};

void TestExamPlan::planFollowsTheSettings_data() {
    QTest::addColumn<QString>("secondsPerTable");
    QTest::addColumn<QString>("tableCount");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QList<int>>("boundaries");

    // Boundary k is k times the seconds per table, for k from 1 to the table count, so 60 x 10
    // gives 60 up to 600.
    QTest::newRow("start-up 60 x 10")
        << QStringLiteral("60") << QStringLiteral("10") << 600
        << QStringLiteral(u"考试总时间：600秒")
        << QList<int>{60, 120, 180, 240, 300, 360, 420, 480, 540, 600};
    QTest::newRow("no tables") << QStringLiteral("60") << QStringLiteral("0") << 0
                               << QStringLiteral(u"考试总时间：0秒") << QList<int>{};
    // Zero seconds still plans one entry per table, and every entry is 0.
    QTest::newRow("no seconds") << QStringLiteral("0") << QStringLiteral("10") << 0
                                << QStringLiteral(u"考试总时间：0秒")
                                << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("negative seconds")
        << QStringLiteral("-60") << QStringLiteral("10") << -600
        << QStringLiteral(u"考试总时间：-600秒")
        << QList<int>{-60, -120, -180, -240, -300, -360, -420, -480, -540, -600};
    // A negative count plans no boundaries, yet the total is still the product: -60 x -10 = 600.
    QTest::newRow("both negative") << QStringLiteral("-60") << QStringLiteral("-10") << 600
                                   << QStringLiteral(u"考试总时间：600秒") << QList<int>{};
    QTest::newRow("blank boxes") << QString() << QString() << 0
                                 << QStringLiteral(u"考试总时间：0秒") << QList<int>{};
    // The expected total of 180 and the boundaries 60, 120 and 180 mean these boxes are read as 60
    // and 3.
    QTest::newRow("full-width settings")
        << QStringLiteral(u"\u3000\uFF16\uFF10") << QStringLiteral(u"\uFF13秒") << 180
        << QStringLiteral(u"考试总时间：180秒") << QList<int>{60, 120, 180};
    QTest::newRow("one table") << QStringLiteral("600") << QStringLiteral("1") << 600
                               << QStringLiteral(u"考试总时间：600秒") << QList<int>{600};
    // 1073741824 x 2 = 2^31, which wraps to -2^31; the second boundary wraps in the same way.
    QTest::newRow("2^31 seconds wraps negative")
        << QStringLiteral("1073741824") << QStringLiteral("2") << int(0x80000000u)
        << QStringLiteral(u"考试总时间：-2147483648秒") << QList<int>{1073741824, int(0x80000000u)};
}

void TestExamPlan::planFollowsTheSettings() {
    QFETCH(QString, secondsPerTable);
    QFETCH(QString, tableCount);
    QFETCH(int, total);
    QFETCH(QString, caption);
    QFETCH(QList<int>, boundaries);

    ExamRig rig;
    rig.controls.texts[Setting::SecondsPerTable] = secondsPerTable;
    rig.controls.texts[Setting::TableCount] = tableCount;
    computePlan(rig.context);

    QCOMPARE(rig.state.remainingSeconds, total);
    QCOMPARE(rig.controls.captions[Caption::ExamTotal], caption);
    QCOMPARE(boundariesOf(rig.state), boundaries);
}

void TestExamPlan::oversizedProductsWrapTo32Bits() {
    ExamRig rig;
    rig.controls.texts[Setting::SecondsPerTable] = QStringLiteral("100000");
    rig.controls.texts[Setting::TableCount] = QStringLiteral("100000");
    computePlan(rig.context);

    // 100000 x 100000 = 10^10, and 10^10 - 2 x 2^32 = 1410065408, which is the low 32 bits read as
    // a signed value.
    QCOMPARE(rig.state.remainingSeconds, 1410065408);
    QCOMPARE(rig.controls.captions[Caption::ExamTotal],
             QStringLiteral(u"考试总时间：1410065408秒"));
    const auto& list = rig.state.tableBoundaries;
    // There is one entry per table, and entry i holds (i + 1) x 100000 wrapped to 32 bits.
    QCOMPARE(list.size(), 100000u);
    QCOMPARE(list[0], 100000);
    QCOMPARE(list[21473], 2147400000);  // k = 21474, still in range
    QCOMPARE(list[21474], -2147467296); // k = 21475: 2147500000 - 2^32
    QCOMPARE(list[42948], -67296);      // k = 42949: 4294900000 - 2^32
    QCOMPARE(list[42949], 32704);       // k = 42950: 4295000000 - 2^32
    QCOMPARE(list.back(), 1410065408);
}

void TestExamPlan::longPastedSecondsGiveTheSamePlanAsTheirNumber() {
    // "6" and then 49,999 characters that end the number, full-width forms
    // among them, over the largest table count the start button allows.
    QString pasted = QStringLiteral("6");
    // Appends five-character chunks until there are at least 50000 characters; truncate then cuts
    // the text back to exactly 50000.
    while (pasted.size() < 50000)
        pasted += QStringLiteral(u"秒，ａ　Ｚ");
    pasted.truncate(50000);
    const QString tables = QStringLiteral("100000");

    ExamRig typedRig;
    typedRig.controls.texts[Setting::SecondsPerTable] = QStringLiteral("6");
    typedRig.controls.texts[Setting::TableCount] = tables;
    computePlan(typedRig.context);
    ExamRig pastedRig;
    pastedRig.controls.texts[Setting::SecondsPerTable] = pasted;
    pastedRig.controls.texts[Setting::TableCount] = tables;
    computePlan(pastedRig.context);

    // 6 x 100000 = 600000, the same result as typing 6.
    QCOMPARE(pastedRig.state.remainingSeconds, 600000);
    QCOMPARE(pastedRig.controls.captions[Caption::ExamTotal],
             QStringLiteral(u"考试总时间：600000秒"));
    QCOMPARE(pastedRig.state.tableBoundaries.size(), 100000u);
    QCOMPARE(pastedRig.state.tableBoundaries.back(), 600000);
    QVERIFY(pastedRig.state.tableBoundaries == typedRig.state.tableBoundaries);
    // Equal journals mean the caption written is identical, whatever text follows the 6.
    QCOMPARE(pastedRig.journal, typedRig.journal);
}

void TestExamPlan::secondPlanIsRebuiltFromEmpty() {
    ExamRig rig;
    computePlan(rig.context);
    // The second call must replace the list; appending to it would leave twenty entries.
    computePlan(rig.context);
    QCOMPARE(rig.state.remainingSeconds, 600);
    QCOMPARE(boundariesOf(rig.state),
             (QList<int>{60, 120, 180, 240, 300, 360, 420, 480, 540, 600}));
}

void TestExamPlan::planReadsTheBoxesAfresh() {
    ExamRig rig;
    computePlan(rig.context);
    // computePlan reads the boxes on every call, so the new 7 x 2 takes effect with no other step.
    rig.controls.texts[Setting::SecondsPerTable] = QStringLiteral("7");
    rig.controls.texts[Setting::TableCount] = QStringLiteral("2");
    computePlan(rig.context);
    QCOMPARE(rig.state.remainingSeconds, 14);
    QCOMPARE(rig.controls.captions[Caption::ExamTotal], QStringLiteral(u"考试总时间：14秒"));
    QCOMPARE(boundariesOf(rig.state), (QList<int>{7, 14}));
}

void TestExamPlan::planWritesOnlyTheTotalCaption() {
    ExamRig rig;
    computePlan(rig.context);
    // A single journal entry shows that computePlan neither enables, checks, times nor plays
    // anything.
    QCOMPARE(rig.journal, QStringList{QStringLiteral(u"caption ExamTotal 考试总时间：600秒")});
    QVERIFY(rig.clips.isEmpty());
}

void TestExamPlan::releaseGivesTheListBack() {
    ExamRig rig;
    computePlan(rig.context);
    releaseExamState(rig.state);
    QVERIFY(rig.state.tableBoundaries.empty());
    // A capacity of 0 shows that the storage itself was released, not only the entries removed.
    QCOMPARE(rig.state.tableBoundaries.capacity(), 0u);
}

QTEST_APPLESS_MAIN(TestExamPlan)
#include "tst_exam_plan.moc"
