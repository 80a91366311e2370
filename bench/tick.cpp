// Times one onTick over the largest plan the start button allows, walking the
// whole list without a match, and one computePlan at that limit.
#include "bench/BenchRow.h"
#include "bench/Spread.h"
#include "exam/CountdownTick.h"
#include "exam/ExamContext.h"
#include "exam/ExamControls.h"
#include "exam/ExamPlan.h"
#include "exam/ExamStart.h"
#include "exam/ExamState.h"
#include "exam/NumberConversions.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

using namespace kestrava;

namespace {

// Holds what a real window would: two texts and the captions it is given.
class BenchControls final : public ExamControls {
public:
    std::u16string settingText(Setting setting) const override {
        return setting == Setting::SecondsPerTable ? secondsPerTable : tableCount;
    }
    void setCaption(Caption caption, std::u16string_view text) override {
        (caption == Caption::ExamTotal ? examTotal : countdown) = text;
    }
    void setControlEnabled(ExamControl, bool) override {}
    bool isChecked(ExamControl radio) const override { return radio == ExamControl::FemaleRadio; }
    void setChecked(ExamControl, bool) override {}
    void setTimerPeriod(int) override {}
    void refuseTableCount() override {}

    std::u16string secondsPerTable = u"60";
    std::u16string tableCount = integerToText(maxTableCount);
    std::u16string examTotal;
    std::u16string countdown;
};

using Clock = std::chrono::steady_clock;

template <typename Work> std::vector<double> timeRuns(int runs, Work work) {
    std::vector<double> microseconds;
    microseconds.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        microseconds.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return microseconds;
}

} // namespace

int main() {
    ExamState state;
    BenchControls controls;
    int clips = 0;
    ExamContext exam{state, controls, [&clips](ClipId) { ++clips; },
                     [](bool) {
                     }};

    constexpr int plans = 50;
    const bench::Spread plan = bench::spreadOf(timeRuns(plans, [&] { computePlan(exam); }));

    // 60 s x 100000 tables: the count 5999999 lies 59 s above the last mark but
    // one and below the last, so every element is tested and none matches.
    constexpr std::int32_t worstCount = 60 * maxTableCount;
    constexpr int ticks = 5000;
    const bench::Spread tick = bench::spreadOf(timeRuns(ticks, [&] {
        state.remainingSeconds = worstCount;
        onTick(exam);
    }));

    std::printf("computePlan, %d tables:        min %8.1f us  median %8.1f us  p99 %8.1f us  "
                "max %8.1f us  (%d plans)\n",
                maxTableCount, plan.min, plan.median, plan.p99, plan.max, plans);
    std::printf("onTick, %zu boundaries, no match: min %8.1f us  median %8.1f us  p99 %8.1f us  "
                "max %8.1f us  (%d ticks)\n",
                state.tableBoundaries.size(), tick.min, tick.median, tick.p99, tick.max, ticks);
    std::printf("target for one tick: <= 1000 us; clips requested: %d (expected 0)\n", clips);
    // Judged on the 99th percentile: a single sample may include the thread
    // being preempted, which is not the tick's own cost.
    bench::printRow(
        "one tick at the table limit",
        bench::formatted("median %.1f / p99 %.1f / max %.1f us", tick.median, tick.p99, tick.max),
        "p99 <= 1000 us", bench::passOrFail(tick.p99 <= 1000 && clips == 0));
    return clips == 0 ? 0 : 1;
}
