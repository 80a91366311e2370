// The window tick of the Linux program on the real monotonic clock: each
// tick on its multiple of the period after setPeriod, ticks delivered inside
// a nested event loop, ticks missed while the thread was busy skipped rather
// than delivered in a burst, none after the period is set to 0, and a period
// set again counted from that moment.
#include "linux/ui/TickTimer.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using kestrava::TickTimer;
using Clock = std::chrono::steady_clock;

namespace {

// Lateness allowed for any one tick: a shared, loaded machine now and then
// holds the test up for tens of milliseconds. It never adds up, since each
// tick is due at its own multiple of the period.
constexpr double lateBoundMs = 100;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The ticks of one run: when each came, counted from setPeriod, and whether
// a nested event loop was running at the time.
struct Tick {
    double ms = 0;
    bool nested = false;
};

} // namespace

class TestTickTimer : public QObject {
    Q_OBJECT

private slots:
    void ticksOnTheirMultiples_data();
    void ticksOnTheirMultiples();
    void missedTicksAreSkipped();
    void stopAndSetAgain();
};

void TestTickTimer::ticksOnTheirMultiples_data() {
    QTest::addColumn<int>("periodMs");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("nestedAt");
    QTest::addColumn<int>("nestedTicks");

    // Forty ticks: a tick counted from the one before, late by even half a
    // millisecond each time, ends up 20 ms later on its multiple at the end
    // than at the start.
    QTest::newRow("250 ms, 40 ticks") << 250 << 40 << 0 << 0;
    QTest::newRow("1 s, 3 ticks") << 1000 << 3 << 0 << 0;
    QTest::newRow("250 ms, nested loop over ticks 4 to 7") << 250 << 12 << 3 << 4;
}

void TestTickTimer::ticksOnTheirMultiples() {
    QFETCH(int, periodMs);
    QFETCH(int, ticks);
    QFETCH(int, nestedAt);
    QFETCH(int, nestedTicks);
    TickTimer timer(nullptr);
    std::vector<Tick> seen;
    QEventLoop outer;
    QEventLoop nested;
    Clock::time_point start;
    connect(&timer, &TickTimer::ticked, this, [&] {
        seen.push_back({msSince(start), nested.isRunning()});
        const int count = int(seen.size());
        if (count == ticks) {
            timer.setPeriod(0);
            outer.quit();
        } else if (count == nestedAt) {
            // As a message box does: a loop of its own inside the handler.
            QTimer::singleShot(0, &nested, [&] { nested.exec(); });
        } else if (count == nestedAt + nestedTicks) {
            nested.quit();
        }
    });
    start = Clock::now();
    timer.setPeriod(periodMs);
    QTimer::singleShot((ticks + 5) * periodMs, &outer, [&] { outer.quit(); });
    outer.exec();
    QCOMPARE(int(seen.size()), ticks);
    QVERIFY(!timer.isActive());

    // Each tick at or a little after its own multiple of the period.
    std::vector<double> offsets;
    for (int k = 0; k < ticks; ++k) {
        const double offset = seen[k].ms - (k + 1) * periodMs;
        QVERIFY2(offset >= 0 && offset <= lateBoundMs,
                 qPrintable(QStringLiteral("tick %1 at %2 ms").arg(k + 1).arg(seen[k].ms)));
        offsets.push_back(offset);
        if (nestedAt != 0) {
            QCOMPARE(seen[k].nested, k + 1 > nestedAt && k + 1 <= nestedAt + nestedTicks);
        }
    }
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
void TestTickTimer::missedTicksAreSkipped() {
    constexpr int periodMs = 250;
    constexpr int busyMs = 600;
    TickTimer timer(nullptr);
    std::vector<double> seen;
    double busyEnd = 0;
    QEventLoop loop;
    Clock::time_point start;
    connect(&timer, &TickTimer::ticked, this, [&] {
        seen.push_back(msSince(start));
        if (seen.size() == 4) {
            std::this_thread::sleep_for(std::chrono::milliseconds(busyMs));
            busyEnd = msSince(start);
        } else if (seen.size() == 8) {
            timer.setPeriod(0);
            loop.quit();
        }
    });
    start = Clock::now();
    timer.setPeriod(periodMs);
    QTimer::singleShot(20 * periodMs, &loop, [&] { loop.quit(); });
    loop.exec();
    QCOMPARE(int(seen.size()), 8);
    // Tick 5 is the one that fell due while the thread was busy.
    QVERIFY2(
        seen[4] >= busyEnd && seen[4] <= busyEnd + lateBoundMs,
        qPrintable(
            QStringLiteral("tick 5 at %1 ms, thread free at %2 ms").arg(seen[4]).arg(busyEnd)));
    // No burst: the ones after keep to the multiples that are still ahead.
    const double nextMultiple = std::ceil(busyEnd / periodMs) * periodMs;
    for (std::size_t i = 5; i < seen.size(); ++i) {
        const double multiple = nextMultiple + double(i - 5) * periodMs;
        QVERIFY2(seen[i] >= multiple && seen[i] <= multiple + lateBoundMs,
                 qPrintable(QStringLiteral("tick %1 at %2 ms, due at %3 ms")
                                .arg(i + 1)
                                .arg(seen[i])
                                .arg(multiple)));
    }
}

// Period 0 stops the tick; a period set again counts from that moment, not
// from the first start.
void TestTickTimer::stopAndSetAgain() {
    constexpr int periodMs = 300;
    TickTimer timer(nullptr);
    std::vector<Clock::time_point> seen;
    connect(&timer, &TickTimer::ticked, this, [&] { seen.push_back(Clock::now()); });
    timer.setPeriod(periodMs);
    QTest::qWait(periodMs + periodMs / 2);
    QCOMPARE(int(seen.size()), 1);
    timer.setPeriod(0);
    QVERIFY(!timer.isActive());
    QTest::qWait(3 * periodMs);
    QCOMPARE(int(seen.size()), 1);

    // Set again a third of a period off the first start's phase.
    QTest::qWait(periodMs / 3);
    const Clock::time_point again = Clock::now();
    timer.setPeriod(periodMs);
    QVERIFY(timer.isActive());
    QTRY_COMPARE_WITH_TIMEOUT(int(seen.size()), 2, 5 * periodMs);
    const double first = std::chrono::duration<double, std::milli>(seen[1] - again).count();
    QVERIFY2(
        first >= periodMs && first <= periodMs + lateBoundMs,
        qPrintable(QStringLiteral("first tick %1 ms after the period was set again").arg(first)));
}

QTEST_GUILESS_MAIN(TestTickTimer)
#include "tst_tick_timer.moc"
