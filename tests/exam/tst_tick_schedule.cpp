#include "exam/TickSchedule.h"

#include <QTest>
#include <cstdint>
#include <random>
#include <vector>

using namespace kestrava;

namespace {

// The exact due time of tick k, rounded down, computed in 128 bits.
std::int64_t exactDueTime(const TickSchedule& schedule, std::int64_t index) {
    __extension__ using Wide = __int128;
    const Wide counts =
        static_cast<Wide>(index) * schedule.periodMilliseconds * schedule.countsPerSecond;
    return schedule.start + static_cast<std::int64_t>(counts / 1000);
}

constexpr std::int64_t threeHoursMs = 3 * 3600 * 1000;

} // namespace

class TestTickSchedule : public QObject {
    Q_OBJECT

private slots:
    void dueTimesNeverDrift_data();
    void dueTimesNeverDrift();
    void nextTickAtTheEdges_data();
    void nextTickAtTheEdges();
    void lateWakeUpsSkipMissedTicks_data();
    void lateWakeUpsSkipMissedTicks();
    void wakeUps_data();
    void wakeUps();
};

static void addSchedules() {
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("period");
    QTest::addColumn<qint64>("countsPerSecond");

    // Counter frequencies Windows reports: 10 MHz (the usual one), the ACPI
    // timer's 3.579545 MHz, a TSC-based one in GHz, and a coarse 1 kHz.
    QTest::newRow("1 s at 10 MHz from 0") << qint64(0) << qint64(1000) << qint64(10'000'000);
    QTest::newRow("1 s at 10 MHz after a month up")
        << qint64(26'784'000'000'000) << qint64(1000) << qint64(10'000'000);
    QTest::newRow("1 s at 3.579545 MHz") << qint64(123'457) << qint64(1000) << qint64(3'579'545);
    QTest::newRow("7 ms at 3.579545 MHz") << qint64(99) << qint64(7) << qint64(3'579'545);
    QTest::newRow("1 s at 2.4 GHz after a week up")
        << qint64(1'451'520'000'000'000) << qint64(1000) << qint64(2'400'000'000);
    QTest::newRow("333 ms at 2.399999999 GHz") << qint64(5) << qint64(333) << qint64(2'399'999'999);
    QTest::newRow("1 s at 1 kHz") << qint64(77) << qint64(1000) << qint64(1000);
    QTest::newRow("16 ms at 1 kHz") << qint64(0) << qint64(16) << qint64(1000);
}

// Every due time over a three-hour exam equals the exact one: rounding
// stays below one count and does not add up, however the period divides
// the counter's frequency.
void TestTickSchedule::dueTimesNeverDrift_data() {
    addSchedules();
}

void TestTickSchedule::dueTimesNeverDrift() {
    QFETCH(qint64, start);
    QFETCH(qint64, period);
    QFETCH(qint64, countsPerSecond);
    const TickSchedule schedule{start, period, countsPerSecond};
    const std::int64_t lastIndex = threeHoursMs / period;
    for (std::int64_t index = 1; index <= lastIndex; index += 1 + index / 7) {
        QCOMPARE(tickDueTime(schedule, index), exactDueTime(schedule, index));
    }
    QCOMPARE(tickDueTime(schedule, lastIndex), exactDueTime(schedule, lastIndex));
    // A tick of a second at 10 MHz lands on whole periods exactly.
    if (countsPerSecond % 1000 == 0) {
        QCOMPARE(tickDueTime(schedule, lastIndex),
                 start + lastIndex * period * (countsPerSecond / 1000));
    }
}

// The tick to come is the first whose due time is after now: at the exact
// due time that tick counts as passed.
void TestTickSchedule::nextTickAtTheEdges_data() {
    addSchedules();
}

void TestTickSchedule::nextTickAtTheEdges() {
    QFETCH(qint64, start);
    QFETCH(qint64, period);
    QFETCH(qint64, countsPerSecond);
    const TickSchedule schedule{start, period, countsPerSecond};
    QCOMPARE(nextTickIndex(schedule, start - 1), qint64(1));
    QCOMPARE(nextTickIndex(schedule, start), qint64(1));
    for (const std::int64_t index :
         {qint64(1), qint64(2), qint64(59), qint64(3600), threeHoursMs / period}) {
        const std::int64_t due = exactDueTime(schedule, index);
        QCOMPARE(nextTickIndex(schedule, due - 1), index);
        QCOMPARE(nextTickIndex(schedule, due), index + 1);
        QCOMPARE(nextTickIndex(schedule, due + 1), index + 1);
    }
}

// A simulated tick thread on an injected clock that wakes late by up to
// `maxLateMs`, and now and then stalls for several periods: each tick is
// fired at the first wake-up at or after its own due time, missed ones are
// skipped, and the last tick of a three-hour exam is still due exactly on
// its ideal time.
void TestTickSchedule::lateWakeUpsSkipMissedTicks_data() {
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("countsPerSecond");
    QTest::addColumn<int>("maxLateMs");
    QTest::addColumn<int>("stallEvery");

    QTest::newRow("punctual, 10 MHz") << qint64(1'000) << qint64(10'000'000) << 0 << 0;
    QTest::newRow("up to 16 ms late, 10 MHz") << qint64(42) << qint64(10'000'000) << 16 << 0;
    QTest::newRow("up to 16 ms late, 3.579545 MHz") << qint64(3) << qint64(3'579'545) << 16 << 0;
    QTest::newRow("stalls, 3.579545 MHz") << qint64(3) << qint64(3'579'545) << 16 << 97;
    QTest::newRow("stalls, 2.4 GHz") << qint64(9'999) << qint64(2'400'000'000) << 5 << 31;
}

void TestTickSchedule::lateWakeUpsSkipMissedTicks() {
    QFETCH(qint64, start);
    QFETCH(qint64, countsPerSecond);
    QFETCH(int, maxLateMs);
    QFETCH(int, stallEvery);
    const TickSchedule schedule{start, 1000, countsPerSecond};
    const std::int64_t lastIndex = threeHoursMs / 1000;
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int64_t> late(0, maxLateMs * countsPerSecond / 1000);

    std::vector<std::int64_t> fired;
    std::int64_t index = 1;
    std::int64_t wakes = 0;
    while (index <= lastIndex) {
        const std::int64_t due = tickDueTime(schedule, index);
        std::int64_t now = due + late(random);
        if (stallEvery != 0 && ++wakes % stallEvery == 0) {
            now += 2 * countsPerSecond + countsPerSecond / 2;
        }
        fired.push_back(index);
        const std::int64_t next = nextTickIndex(schedule, now);
        QVERIFY(next > index);
        // Every tick between was due before now: missed, not made up for.
        for (std::int64_t skipped = index + 1; skipped < next; ++skipped) {
            QVERIFY(exactDueTime(schedule, skipped) <= now);
        }
        QVERIFY(exactDueTime(schedule, next) > now);
        index = next;
    }
    if (stallEvery == 0) {
        QCOMPARE(qint64(fired.size()), lastIndex);
    } else {
        QVERIFY(qint64(fired.size()) < lastIndex);
    }
    QCOMPARE(tickDueTime(schedule, fired.back()), exactDueTime(schedule, fired.back()));
}

// One wake-up of a tick source awaiting a tick: whether it delivers a tick
// and which tick it awaits next. `now` is counted from the start, in
// microseconds so that the rows read in the program's own time.
void TestTickSchedule::wakeUps_data() {
    QTest::addColumn<qint64>("period");
    QTest::addColumn<qint64>("countsPerSecond");
    QTest::addColumn<qint64>("awaited");
    QTest::addColumn<qint64>("nowMicroseconds");
    QTest::addColumn<bool>("deliver");
    QTest::addColumn<qint64>("nextAwaited");

    constexpr qint64 ns = 1'000'000'000;
    constexpr qint64 qpc = 10'000'000;
    QTest::newRow("before the start")
        << qint64(1000) << ns << qint64(1) << qint64(-5) << false << qint64(1);
    QTest::newRow("woken a microsecond early")
        << qint64(1000) << ns << qint64(1) << qint64(999'999) << false << qint64(1);
    QTest::newRow("at the due time")
        << qint64(1000) << ns << qint64(1) << qint64(1'000'000) << true << qint64(2);
    QTest::newRow("late by most of a period")
        << qint64(1000) << ns << qint64(3) << qint64(3'999'000) << true << qint64(4);
    QTest::newRow("stopped at 5.3 s for 2.5 s: two due, one delivered")
        << qint64(1000) << ns << qint64(6) << qint64(7'800'000) << true << qint64(8);
    QTest::newRow("stopped at 5.6 s for 2.5 s: three due, one delivered")
        << qint64(1000) << ns << qint64(6) << qint64(8'100'000) << true << qint64(9);
    QTest::newRow("stopped for an hour")
        << qint64(1000) << qpc << qint64(61) << qint64(3'660'500'000) << true << qint64(3661);
    QTest::newRow("250 ms, stalled over ten ticks")
        << qint64(250) << qpc << qint64(2) << qint64(2'740'000) << true << qint64(11);
    QTest::newRow("3.579545 MHz, early by less than a microsecond")
        << qint64(1000) << qint64(3'579'545) << qint64(2) << qint64(1'999'999) << false
        << qint64(2);
}

void TestTickSchedule::wakeUps() {
    QFETCH(qint64, period);
    QFETCH(qint64, countsPerSecond);
    QFETCH(qint64, awaited);
    QFETCH(qint64, nowMicroseconds);
    QFETCH(bool, deliver);
    QFETCH(qint64, nextAwaited);
    constexpr std::int64_t start = 1'234'567'890;
    const TickSchedule schedule{start, period, countsPerSecond};
    const std::int64_t now = start + nowMicroseconds * countsPerSecond / 1'000'000;
    const TickWake wake = tickWake(schedule, awaited, now);
    QCOMPARE(wake.deliver, deliver);
    QCOMPARE(wake.awaited, nextAwaited);
    // The tick awaited next lies ahead, on the start's phase.
    QVERIFY(tickDueTime(schedule, wake.awaited) > now);
    QCOMPARE(tickDueTime(schedule, wake.awaited), exactDueTime(schedule, wake.awaited));
}

QTEST_GUILESS_MAIN(TestTickSchedule)
#include "tst_tick_schedule.moc"
