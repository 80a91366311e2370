// Runs keepSystemAwake with a recorder in place of SetThreadExecutionState
// and prints every state it was asked for, in hexadecimal, one a line:
//   keep-awake-probe on|off ...
#include "windows/system/KeepAwake.h"

#include <cstdio>
#include <cwchar>
#include <vector>

using namespace kestrava;

namespace {

std::vector<EXECUTION_STATE> asked;

EXECUTION_STATE WINAPI recordState(EXECUTION_STATE state) {
    asked.push_back(state);
    return ES_CONTINUOUS;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    setExecutionStateFunction(&recordState);
    for (int i = 1; i < argc; ++i) {
        keepSystemAwake(std::wcscmp(argv[i], L"on") == 0);
    }
    for (const EXECUTION_STATE state : asked) {
        std::printf("state 0x%08lx\n", static_cast<unsigned long>(state));
    }

    return 0;
}
