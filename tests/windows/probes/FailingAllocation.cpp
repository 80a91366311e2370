// kestrava.exe with every allocation request of 256 KiB or more refused, as
// a machine out of memory would. Everything else is the real program.
#include "windows/app/AllocationRefusal.h"
#include "app/Program.h"

#include <windows.h>

bool kestrava::allocationRefused(std::size_t bytes) {
    return bytes >= 256 * 1024;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    kestrava::exitProgram(kestrava::runProgram());
}
