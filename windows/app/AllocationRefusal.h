#pragma once

#include <cstddef>

namespace kestrava {

// Whether the program's allocation functions refuse a request of `bytes`,
// as a machine out of memory would. Every build of the program defines it
// once: kestrava.exe refuses nothing, and a test build refuses the requests
// its failure calls for, so that both take the same path from a refused
// request to the fatal-error box.
bool allocationRefused(std::size_t bytes);

} // namespace kestrava
