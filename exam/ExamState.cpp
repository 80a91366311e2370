#include "exam/ExamState.h"

namespace kestrava {

void releaseExamState(ExamState& state) {
    // Swapping with an empty list gives the memory back for certain; clear()
    // would keep the capacity of the largest plan.
    std::vector<std::int32_t>().swap(state.tableBoundaries);
}

} // namespace kestrava
