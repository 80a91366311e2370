#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace kestrava {

// The position in a fixed focus cycle that Tab (forward) or Shift+Tab moves
// to from position `from`, skipping positions that cannot take the focus;
// `from` itself when it is the only one that can, none when no position can.
std::optional<std::size_t> nextInTabCycle(std::span<const bool> canTakeFocus, std::size_t from,
                                          bool forward);

} // namespace kestrava
