#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <type_traits>

namespace kestrava {

// The position in a fixed focus cycle that Tab (forward) or Shift+Tab moves
// to from position `from`, skipping positions that cannot take the focus;
// `from` itself when it is the only one that can, none when no position can.
std::optional<std::size_t> nextInTabCycle(std::span<const bool> canTakeFocus, std::size_t from,
                                          bool forward);

// The control of the fixed focus cycle `cycle` that Tab (forward) or
// Shift+Tab moves to from `from`, skipping those `canTakeFocus` turns away
// (hidden or disabled ones); none when `from` is not in the cycle, as when
// no control has the focus.
template <typename Control, typename CanTakeFocus>
std::optional<Control> nextInTabCycle(std::span<const Control> cycle,
                                      const std::type_identity_t<Control>& from, bool forward,
                                      CanTakeFocus canTakeFocus) {
    const auto current = std::find(cycle.begin(), cycle.end(), from);
    if (current == cycle.end()) {
        return std::nullopt;
    }
    const std::size_t count = cycle.size();
    const auto start = static_cast<std::size_t>(current - cycle.begin());
    for (std::size_t step = 1; step <= count; ++step) {
        const Control& candidate =
            cycle[forward ? (start + step) % count : (start + count - step) % count];
        if (canTakeFocus(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace kestrava
