#include "exam/PromptSchedule.h"

#include <cmath>

namespace kestrava {

namespace {

// The sums are formed in double precision so that a mark near the top of
// the 32-bit range never wraps round to match a negative count.
bool isWithinFiveAbove(std::int32_t r, std::int32_t mark) {
    for (int offset = 1; offset <= 5; ++offset) {
        if (std::abs(static_cast<double>(r) - (static_cast<double>(mark) + offset)) <= 1e-7)
            return true;
    }
    return false;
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
