#include "exam/PromptSchedule.h"

namespace kestrava {

namespace {

// r = mark + 1 ... mark + 5 is decided in double precision, so that a mark
// near the top of the 32-bit range never wraps round to match a negative
// count. Both operands are whole numbers below 2^32 in magnitude, so their
// difference is exact and the five comparisons within 1e-7 reduce to one
// range test on it; the tick walks up to 100000 marks.
bool isWithinFiveAbove(std::int32_t r, std::int32_t mark) {
    const double gap = static_cast<double>(r) - static_cast<double>(mark);
    return gap >= 1.0 && gap <= 5.0;
}

bool isInLastFiveSeconds(std::int32_t r) {
    return r >= 1 && r <= 5;
}

} // namespace

std::optional<ClipId> promptForSecond(std::int32_t r, std::span<const std::int32_t> boundaries,
                                      Announcer announcer) {
    // The end-of-exam test sits inside the walk on purpose: an exam with no
    // boundaries runs down silently.
    for (const std::int32_t mark : boundaries) {
        if (isWithinFiveAbove(r, mark) || isInLastFiveSeconds(r))
            return ClipId::FiveSecondTone;
        if (r == mark)
            return announcer == Announcer::Female ? ClipId::MoveFemale : ClipId::MoveMale;
    }
    return std::nullopt;
}

} // namespace kestrava
