#pragma once

#include <cstdint>

namespace kestrava {

// A periodic tick on a monotonic counter: tick k (k = 1, 2, …) falls due at
// start + k × period. Every due time is computed from the start, never from
// the tick before it, so lateness and rounding do not add up over a long
// exam, whatever the counter's frequency.
struct TickSchedule {
    std::int64_t start = 0;              // counter value when the period was set
    std::int64_t periodMilliseconds = 0; // greater than 0
    std::int64_t countsPerSecond = 0;    // the counter's frequency, greater than 0
};

// The counter value at which tick `index` falls due: the exact due time
// rounded down to a whole count. Exact for exams of years with counters up
// to a few GHz: no product here exceeds 64 bits.
constexpr std::int64_t tickDueTime(const TickSchedule& schedule, std::int64_t index) {
    const std::int64_t elapsedMilliseconds = index * schedule.periodMilliseconds;
    const std::int64_t wholeCounts = schedule.countsPerSecond / 1000;
    const std::int64_t partCounts = schedule.countsPerSecond % 1000;
    return schedule.start + elapsedMilliseconds * wholeCounts +
           elapsedMilliseconds * partCounts / 1000;
}

// The first tick still to come at counter value `now`: the smallest k ≥ 1
// whose due time lies after `now`. Ticks whose time has passed are skipped,
// not made up for.
constexpr std::int64_t nextTickIndex(const TickSchedule& schedule, std::int64_t now) {
    if (now < schedule.start) {
        return 1;
    }
    const std::int64_t elapsed = now - schedule.start;
    // A first guess from whole seconds and the rest, kept within 64 bits;
    // the due times themselves settle the last step either way.
    const std::int64_t elapsedMilliseconds =
        elapsed / schedule.countsPerSecond * 1000 +
        elapsed % schedule.countsPerSecond * 1000 / schedule.countsPerSecond;
    std::int64_t index = elapsedMilliseconds / schedule.periodMilliseconds + 1;
    while (tickDueTime(schedule, index) <= now) {
        ++index;
    }
    while (index > 1 && tickDueTime(schedule, index - 1) > now) {
        --index;
    }
    return index;
}

// What a tick source does on waking at counter value `now` while it awaits
// tick `awaited`: before that tick's due time, nothing but wait on for it;
// from then on, deliver one tick, however many fell due while it was held
// up, and await the first tick still to come. The ticks after a stall keep
// the phase of the start.
struct TickWake {
    bool deliver = false;
    std::int64_t awaited = 1; // the tick to await next
};

constexpr TickWake tickWake(const TickSchedule& schedule, std::int64_t awaited, std::int64_t now) {
    if (now < tickDueTime(schedule, awaited)) {
        return {false, awaited};
    }
    return {true, nextTickIndex(schedule, now)};
}

} // namespace kestrava
