#include "windows/app/AllocationRefusal.h"
#include "app/Program.h"

#include <windows.h>

bool kestrava::allocationRefused(std::size_t) {
    return false;
}

// The command line is ignored on purpose: every start shows the same window.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    kestrava::exitProgram(kestrava::runProgram());
}
