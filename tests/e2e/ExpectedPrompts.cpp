#include "tests/e2e/ExpectedPrompts.h"

namespace kestrava::e2e {

std::vector<ExpectedClip> expectedPrompts(int secondsPerTable, int tables, bool female) {
    const std::string voice = female ? "Female" : "Male";
    const int total = secondsPerTable * tables;
    std::vector<ExpectedClip> due{{"Start" + voice, 0}};
    // Walk down from the boundary nearest the start; `remaining` is the count
    // shown after the tick.
    for (int table = tables; table >= 1; --table) {
        const int boundary = (table - 1) * secondsPerTable;
        for (int remaining = boundary + 5; remaining >= boundary + 1; --remaining)
            due.push_back({"FiveSecondTone", total - remaining});
        due.push_back({boundary == 0 ? "End" + voice : "Move" + voice, total - boundary});
    }
    return due;
}

} // namespace kestrava::e2e
