#include "exam/ExamState.h"

#include "app/ShutdownList.h"

namespace kestrava {

void releaseExamState(ExamState& state) {
    // Swapping with an empty list gives the memory back for certain; clear()
    // would keep the capacity of the largest plan.
    std::vector<std::int32_t>().swap(state.tableBoundaries);
}

ExamState& programExamState() {
    static ExamState* const state = [] {
        auto* made = new ExamState;
        registerShutdownCallback([] { releaseExamState(programExamState()); });
        return made;
    }();
    return *state;
}

} // namespace kestrava
