#pragma once

#include "audio/ClipId.h"
#include "exam/Announcer.h"

#include <cstdint>
#include <optional>
#include <span>

namespace kestrava {

// The clip a tick plays once the count has been lowered to r (r != 0), or
// none: the tone in the five seconds before a boundary and before the end,
// the table-change announcement at a boundary, tested element by element.
std::optional<ClipId> promptForSecond(std::int32_t r, std::span<const std::int32_t> boundaries,
                                      Announcer announcer);

} // namespace kestrava
