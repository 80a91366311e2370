#pragma once

#include <cstddef>

namespace kestrava {

// Whether the program's allocation functions refuse a request of `bytes`,
// as a machine out of memory would. Every program that links the
// allocation functions defines it once: the programs themselves refuse
// nothing (RefusingNothing.cpp), and a test build refuses the requests its
// failure calls for, so that both take the same path from a refused request
// to the fatal-error box. Runs inside operator new: it must not allocate.
bool allocationRefused(std::size_t bytes);

} // namespace kestrava
