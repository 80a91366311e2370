#pragma once

#include <string>
#include <vector>

namespace kestrava::e2e {

// A clip that is due at a whole second counted from the start announcement.
struct ExpectedClip {
    std::string name;
    int second = 0;
};

// What a listener hears during an exam of `tables` tables of `secondsPerTable`
// seconds each (6 or more, so that every table change is announced): the start
// announcement, a tone in each of the five seconds before every table change
// and before the end, the table-change announcements, and the end announcement.
std::vector<ExpectedClip> expectedPrompts(int secondsPerTable, int tables, bool female);

} // namespace kestrava::e2e
