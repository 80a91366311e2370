#pragma once

#include <string_view>

namespace kestrava {

// Writes `text` to stderr as UTF-8 and ends the process with exit code -1
// at once, running nothing more: for a fatal error where no box can be
// shown. Allocates nothing, since memory may be what has run out.
[[noreturn]] void endWithoutBox(std::u16string_view text);

} // namespace kestrava
