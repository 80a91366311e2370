#pragma once

#include <cstdint>
#include <vector>

namespace kestrava {

// The program-wide exam variables. Created empty at start-up; the plan
// rewrites them when an exam starts and every tick lowers the count.
struct ExamState {
    std::int32_t remainingSeconds = 0;
    std::vector<std::int32_t> tableBoundaries;
};

// The one shut-down callback: gives the boundary list's memory back.
void releaseExamState(ExamState& state);

// The program's one state, made by the first call, at start-up, which also
// registers its release on the shut-down list. Never destroyed itself, so
// that the shut-down sequence finds it wherever it is run from.
ExamState& programExamState();

} // namespace kestrava
