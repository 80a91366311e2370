/*
 * Checks nextInTabCycle, which walks a ring of focus flags forward or backward from a start
 * position, wrapping at either end, and returns the next position whose flag allows focus, or
 * nothing when none does. Each row spells the ring as a string of '#' and '.', and the test turns
 * it into a span of flags.
 */
#include "exam/TabCycle.h"

#include <QTest>
#include <array>

using namespace kestrava;

class TestTabCycle : public QObject {
    Q_OBJECT

private slots:
    void nextPosition_data();
    void nextPosition();
};

void TestTabCycle::nextPosition_data() {
    // One character a position: '#' takes the focus, '.' does not (hidden
    // or disabled).
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("forward");
    // -1: no position takes the focus.
    QTest::addColumn<int>("expected");

    QTest::newRow("Tab to the next") << "####" << 1 << true << 2;
    QTest::newRow("Shift+Tab to the previous") << "####" << 2 << false << 1;
    QTest::newRow("Tab wraps past the last") << "####" << 3 << true << 0;
    QTest::newRow("Shift+Tab wraps past the first") << "####" << 0 << false << 3;
    QTest::newRow("Tab skips what cannot") << "#..#" << 0 << true << 3;
    QTest::newRow("Shift+Tab skips what cannot") << "#..#" << 3 << false << 0;
    QTest::newRow("Tab skips and wraps") << "..#.#." << 4 << true << 2;
    QTest::newRow("Shift+Tab skips and wraps") << ".#..#." << 1 << false << 4;
    // The start position need not be able to take the focus; the walk simply moves away from it.
    QTest::newRow("Tab from one that cannot") << "#.#" << 1 << true << 2;
    QTest::newRow("Shift+Tab from one that cannot") << "#.#" << 1 << false << 0;
    // When the start is the only position that can take the focus, a full turn of the ring returns
    // to it, so it is its own next in both directions.
    QTest::newRow("Tab on the only one stays") << "..#.." << 2 << true << 2;
    QTest::newRow("Shift+Tab on the only one stays") << "..#.." << 2 << false << 2;
    QTest::newRow("Tab reaches the only one") << "..#.." << 4 << true << 2;
    // An all-'.' ring and an empty ring both give nothing, shown as -1.
    QTest::newRow("Tab when none can") << "...." << 1 << true << -1;
    QTest::newRow("Shift+Tab when none can") << "...." << 1 << false << -1;
    QTest::newRow("Tab in an empty ring") << "" << 0 << true << -1;
    QTest::newRow("Shift+Tab in an empty ring") << "" << 0 << false << -1;
}

void TestTabCycle::nextPosition() {
    QFETCH(QString, pattern);
    QFETCH(int, from);
    QFETCH(bool, forward);
    QFETCH(int, expected);

    // The fixed array holds at most eight flags, which the QVERIFY enforces. The span passes only
    // pattern.size() flags, so the unused false entries are not part of the ring.
    std::array<bool, 8> canTakeFocus{};
    QVERIFY(pattern.size() <= qsizetype(canTakeFocus.size()));
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        canTakeFocus[i] = pattern[i] == u'#';
    }
    const auto next = nextInTabCycle(std::span<const bool>(canTakeFocus.data(), pattern.size()),
                                     static_cast<std::size_t>(from), forward);
    QCOMPARE(next ? static_cast<int>(*next) : -1, expected);
}

QTEST_APPLESS_MAIN(TestTabCycle)
#include "tst_tab_cycle.moc"
