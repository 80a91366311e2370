#include "tests/windows/support/WindowsBuild.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Tick {
    int number = 0;
    double ms = 0;
    bool inBox = false;
};

struct TickRun {
    std::vector<Tick> ticks;
    int lateTicks = 0;
    bool done = false;
};

TickRun parseTicks(const QByteArray& output) {
    TickRun run;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() == 4 && words[0] == "tick") {
            run.ticks.push_back({words[1].toInt(), words[2].toDouble(), words[3] == "1"});
        } else if (words[0] == "late-tick") {
            ++run.lateTicks;
        } else if (words[0] == "done") {
            run.done = true;
        }
    }
    return run;
}

// Lateness allowed for any one tick: a shared, loaded machine now and then
// holds the probe up for tens of milliseconds. It never adds up, since each
// tick is due at its own multiple of the period.
constexpr double lateBoundMs = 100;

} // namespace

// The window tick of the Windows program, run by a probe under Wine: each
// tick on its multiple of the period after setPeriod, ticks dispatched
// inside the nested loop of a message box, ticks missed while the thread
// was busy skipped rather than delivered in a burst, and none after the
// period is set to 0.
class TestWinTick : public QObject {
    Q_OBJECT

private slots:
    void ticksOnTheirMultiples_data();
    void ticksOnTheirMultiples();
    void missedTicksAreSkipped();
};

void TestWinTick::ticksOnTheirMultiples_data() {
    QTest::addColumn<int>("periodMs");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("boxAt");
    QTest::addColumn<int>("boxTicks");

    // Forty ticks: a tick counted from the one before, late by even half a
    // millisecond each time, ends up 20 ms later on its multiple at the end
    // than at the start.
    QTest::newRow("250 ms, 40 ticks") << 250 << 40 << 0 << 0;
    QTest::newRow("1 s, 4 ticks") << 1000 << 4 << 0 << 0;
    QTest::newRow("250 ms, message box over ticks 4 to 7") << 250 << 12 << 3 << 4;
}

void TestWinTick::ticksOnTheirMultiples() {
    QFETCH(int, periodMs);
    QFETCH(int, ticks);
    QFETCH(int, boxAt);
    QFETCH(int, boxTicks);
    const WineRun wine = runUnderWine(windowsBuildFile(QStringLiteral("probes/tick-probe.exe")),
                                      {QString::number(periodMs), QString::number(ticks),
                                       QString::number(boxAt), QString::number(boxTicks)},
                                      60'000);
    QVERIFY2(wine.finished && wine.exitCode == 0, wine.output.constData());
    const TickRun run = parseTicks(wine.output);
    QVERIFY2(run.done, wine.output.constData());
    QCOMPARE(int(run.ticks.size()), ticks);
    QCOMPARE(run.lateTicks, 0);

    // Each tick a little after a multiple of the period, one tick per
    // multiple at most. A loaded machine may make the probe miss one now and
    // then, which it then skips.
    std::vector<double> offsets;
    double lastMultiple = 0;
    for (const Tick& tick : run.ticks) {
        const double multiple = std::floor((tick.ms + 1) / periodMs);
        const double offset = tick.ms - multiple * periodMs;
        QVERIFY2(multiple > lastMultiple && offset <= lateBoundMs,
                 qPrintable(QStringLiteral("tick %1 at %2 ms").arg(tick.number).arg(tick.ms)));
        lastMultiple = multiple;
        offsets.push_back(offset);
        if (boxAt != 0) {
            QCOMPARE(tick.inBox, tick.number > boxAt && tick.number <= boxAt + boxTicks);
        }
    }
    QCOMPARE(run.ticks.front().ms < periodMs + lateBoundMs, true);
    QVERIFY2(lastMultiple <= ticks + ticks / 10,
             qPrintable(QStringLiteral("%1 ticks over %2 periods").arg(ticks).arg(lastMultiple)));
    // No drift: the typical lateness at the end is that at the start.
    if (ticks >= 40) {
        const auto median = [](std::vector<double> values) {
            std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
            return values[values.size() / 2];
        };
        const double early = median({offsets.begin(), offsets.begin() + 10});
        const double late = median({offsets.end() - 10, offsets.end()});
        QVERIFY2(std::abs(late - early) <= 10,
                 qPrintable(QStringLiteral("typical lateness %1 ms at the start, %2 ms at the end")
                                .arg(early)
                                .arg(late)));
    }
}

// The handler of tick 4 keeps the thread busy for 2.4 periods: the ticks
// due meanwhile come as one tick when the thread is free again, and the
// ticks after it keep to the multiples of the period.
void TestWinTick::missedTicksAreSkipped() {
    constexpr int periodMs = 250;
    const WineRun wine =
        runUnderWine(windowsBuildFile(QStringLiteral("probes/tick-probe.exe")),
                     {QString::number(periodMs), QStringLiteral("10"), QStringLiteral("0"),
                      QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("600")},
                     60'000);
    QVERIFY2(wine.finished && wine.exitCode == 0, wine.output.constData());
    const TickRun run = parseTicks(wine.output);
    QCOMPARE(int(run.ticks.size()), 10);
    const double busyEnd = run.ticks[3].ms + 600;
    // Tick 5 is the one handed over while the thread was busy.
    QVERIFY2(run.ticks[4].ms >= busyEnd && run.ticks[4].ms <= busyEnd + lateBoundMs,
             qPrintable(QStringLiteral("tick 5 at %1 ms, thread free at %2 ms")
                            .arg(run.ticks[4].ms)
                            .arg(busyEnd)));
    // No burst: the next one waits for the next multiple of the period.
    const double nextMultiple = std::ceil(busyEnd / periodMs) * periodMs;
    QVERIFY2(run.ticks[5].ms >= nextMultiple - 1,
             qPrintable(QStringLiteral("tick 6 at %1 ms, before %2 ms")
                            .arg(run.ticks[5].ms)
                            .arg(nextMultiple)));
    for (std::size_t i = 5; i < run.ticks.size(); ++i) {
        const double multiple = std::floor((run.ticks[i].ms + 1) / periodMs);
        QVERIFY2(run.ticks[i].ms - multiple * periodMs <= lateBoundMs,
                 qPrintable(QStringLiteral("tick %1 at %2 ms").arg(i + 1).arg(run.ticks[i].ms)));
    }
    QCOMPARE(run.lateTicks, 0);
}

QTEST_GUILESS_MAIN(TestWinTick)
#include "tst_win_tick.moc"
