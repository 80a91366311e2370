/*
 * Checks promptForSecond, which picks the clip, if any, for one remaining-seconds value r from the
 * boundary list and the announcer. The rows show the order of the checks. A non-empty list makes
 * the last few seconds play the five-second tone. Otherwise the list is walked from its first
 * element: r one to five seconds above an element plays the tone, and r equal to an element plays
 * the announcer's move clip. The first element that matches decides the clip. Differences are
 * taken without 32-bit wrap-around, as the rows at int min and int max check.
 */
#include "exam/PromptSchedule.h"
#include "tests/exam/support/ExamNames.h"

#include <QTest>
#include <limits>
#include <vector>

using namespace kestrava;

Q_DECLARE_METATYPE(kestrava::Announcer)

namespace {

constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();

// An empty optional becomes "silence", so every row compares by name, with nameOf supplying the
// clip names.
QString describe(std::optional<ClipId> clip) {
    return clip ? nameOf(*clip) : QStringLiteral("silence");
}

} // namespace

// The choice for one second, away from the handlers: which test wins, in
// which order the list is walked, and where the arithmetic must not wrap.
class TestPromptSchedule : public QObject {
    Q_OBJECT

private slots:
    void promptForSecond_data();
    void promptForSecond();
};

void TestPromptSchedule::promptForSecond_data() {
    QTest::addColumn<int>("r");
    QTest::addColumn<QList<int>>("boundaries");
    QTest::addColumn<Announcer>("announcer");
    QTest::addColumn<QString>("expected");

    const auto female = Announcer::Female;
    const auto male = Announcer::Male;
    const QString tone = QStringLiteral("FiveSecondTone");

    QTest::newRow("five above a mark") << 65 << QList<int>{60, 120} << female << tone;
    QTest::newRow("one above a mark") << 61 << QList<int>{60, 120} << female << tone;
    QTest::newRow("six above a mark")
        << 66 << QList<int>{60, 120} << female << QStringLiteral("silence");
    QTest::newRow("just below a mark")
        << 59 << QList<int>{60, 120} << female << QStringLiteral("silence");
    QTest::newRow("mark, female") << 60 << QList<int>{60, 120} << female
                                  << QStringLiteral("MoveFemale");
    QTest::newRow("mark, male") << 60 << QList<int>{60, 120} << male << QStringLiteral("MoveMale");
    QTest::newRow("second mark") << 120 << QList<int>{60, 120} << female
                                 << QStringLiteral("MoveFemale");
    QTest::newRow("last seconds with a list") << 3 << QList<int>{600} << female << tone;
    QTest::newRow("last seconds without a list")
        << 3 << QList<int>{} << female << QStringLiteral("silence");
    // With the list {5, 10}, r = 10 is five above the first element, so the tone wins before the
    // mark at 10 is reached.
    QTest::newRow("tone of an earlier element beats a mark")
        << 10 << QList<int>{5, 10} << female << tone;
    // r = 5 equals the mark, yet the last-seconds tone comes first.
    QTest::newRow("last seconds beat a mark") << 5 << QList<int>{5} << male << tone;
    QTest::newRow("first element decides")
        << 10 << QList<int>{10, 7} << female << QStringLiteral("MoveFemale");
    QTest::newRow("negative mark") << -55 << QList<int>{-60} << female << tone;
    QTest::newRow("zero marks, negative count")
        << -1 << QList<int>{0, 0} << female << QStringLiteral("silence");
    // intMin - intMax would wrap to 1 in 32 bits and give the tone; the expected silence requires
    // the difference to be taken wider.
    QTest::newRow("no wrap above the top mark")
        << intMin << QList<int>{intMax} << female << QStringLiteral("silence");
    // r is 2 above intMax - 2, and testing this as boundary + 5 ≥ r would overflow int.
    QTest::newRow("sum at the top of the range")
        << intMax << QList<int>{intMax - 2} << female << tone;
    QTest::newRow("mark at the top of the range")
        << intMax << QList<int>{intMax} << male << QStringLiteral("MoveMale");
    QTest::newRow("mark at the bottom of the range")
        << intMin << QList<int>{intMin} << female << QStringLiteral("MoveFemale");
}

void TestPromptSchedule::promptForSecond() {
    QFETCH(int, r);
    QFETCH(QList<int>, boundaries);
    QFETCH(Announcer, announcer);
    QFETCH(QString, expected);

    // The QList column is copied into the std::vector<std::int32_t> that promptForSecond is called
    // with.
    const std::vector<std::int32_t> list(boundaries.begin(), boundaries.end());
    QCOMPARE(describe(kestrava::promptForSecond(r, list, announcer)), expected);
}

QTEST_APPLESS_MAIN(TestPromptSchedule)
#include "tst_prompt_schedule.moc"
