/*
 * Steps around the flags from `from`, wrapping at either end, to the first position that can take
 * the focus.
 */
#include "exam/TabCycle.h"

namespace kestrava {

std::optional<std::size_t> nextInTabCycle(std::span<const bool> canTakeFocus, std::size_t from,
                                          bool forward) {
    const std::size_t count = canTakeFocus.size();
    for (std::size_t step = 1; step <= count; ++step) {
        // Adding count before subtracting keeps the unsigned index from wrapping: count 4, from 1,
        // backward gives 0.
        const std::size_t candidate =
            forward ? (from + step) % count : (from + count - step) % count;
        if (canTakeFocus[candidate]) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace kestrava
