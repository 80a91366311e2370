#pragma once

#include "app/FatalErrorText.h"

#include <atomic>
#include <cstddef>
#include <string_view>

namespace kestrava {

// Where a failure that reaches the fatal path comes from.
enum class FailureSite {
    // A handler, a timer or a window of the program's own.
    Program,
    // The fatal-error box: its building, its own events, its failing to show.
    Box,
    // Where no box can be shown: off the user-interface thread, or before
    // the window layer exists.
    NoBox,
};

// What the fatal path does with a failure.
enum class FatalStep {
    // The first failure: the box is built and shown, then the process ends
    // with -1.
    ShowBox,
    // A later failure of the program while the box of an earlier one is up
    // (the countdown keeps ticking behind it): nothing. The box already
    // tells what went wrong and stays until it is read.
    LeaveBoxUp,
    // The box text goes to stderr and the process ends with -1 at once:
    // the first failure's text where there was one before.
    EndWithoutBox,
};

// The step for a failure from `site`, given whether an earlier failure's
// report is already under way.
FatalStep fatalStep(bool reportUnderWay, FailureSite site);

// The fatal path's record: the memory set aside for the box, whether a
// report is under way, and the text of the first failure. The text is
// composed before the reserve is freed, and the reserve is freed only for
// the step that builds the box, just before it is built; nothing here
// allocates.
class FatalReport {
public:
    FatalReport() = default;
    ~FatalReport();
    FatalReport(const FatalReport&) = delete;
    FatalReport& operator=(const FatalReport&) = delete;

    // Sets `reserveBytes` aside. Called once, at start-up.
    void prepare(std::size_t reserveBytes);

    // Takes a failure with its message and says what to do with it.
    FatalStep onFailure(std::u16string_view message, FailureSite site);

    // The box text of the first failure, empty before one.
    const FatalErrorText& boxText() const { return m_boxText; }
    bool reserveHeld() const { return m_reserve != nullptr; }

private:
    void* m_reserve = nullptr;
    std::atomic<bool> m_underWay{false};
    FatalErrorText m_boxText;
};

// The program's one record.
FatalReport& fatalReport();

} // namespace kestrava
