// kestrava.exe with every allocation request made off the user-interface
// thread refused, as a machine out of memory would while the clip player
// works. The first refused size is written to standard output, so the test
// knows which request the box must name. Everything else is the real program.
#include "app/AllocationRefusal.h"
#include "app/Program.h"

#include <atomic>
#include <cstdio>
#include <windows.h>

namespace {

// The thread that runs wWinMain; set before any other thread exists.
DWORD userInterfaceThread = 0;
std::atomic<bool> refusalReported{false};

// Allocates nothing: it runs inside the allocation functions.
void reportRefusal(std::size_t bytes) {
    if (refusalReported.exchange(true)) {
        return;
    }
    char line[64];
    const int length = std::snprintf(line, sizeof line, "refused %zu bytes\n", bytes);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
}

} // namespace

bool kestrava::allocationRefused(std::size_t bytes) {
    if (userInterfaceThread == 0 || GetCurrentThreadId() == userInterfaceThread) {
        return false;
    }
    reportRefusal(bytes);
    return true;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    userInterfaceThread = GetCurrentThreadId();
    kestrava::exitProgram(kestrava::runProgram());
}
