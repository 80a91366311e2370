/*
 * Reports the processor time the whole process has used so far, kernel and user together, in
 * milliseconds.
 */
#include "tests/windows/probes/ProcessorTime.h"

#include <windows.h>

namespace kestrava::probe {

double processorMilliseconds() {
    FILETIME created;
    FILETIME exited;
    FILETIME kernel;
    FILETIME user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto units = [](const FILETIME& time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // FILETIME counts 100-nanosecond units, which makes 10000 of them a millisecond; for example,
    // 25000 units give 2.5.
    return static_cast<double>(units(kernel) + units(user)) / 10'000.0;
}

} // namespace kestrava::probe
