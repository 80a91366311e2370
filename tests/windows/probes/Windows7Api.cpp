// kestrava.exe as it runs on Windows 7: every function that systemApi()
// looks up is one Windows 7 lacks, and this build withholds them all, so
// the program takes its Windows 7 way on a system that has them. Each
// function withheld is named on standard error, for the test to see that
// the way it checks is the one taken. Everything else is the real program.
#include "app/Program.h"
#include "windows/system/SystemFunctionWithheld.h"

#include <cstdio>
#include <windows.h>

bool kestrava::systemFunctionWithheld(const char* name) {
    std::fprintf(stderr, "withheld %s\n", name);
    std::fflush(stderr);
    return true;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    kestrava::exitProgram(kestrava::runProgram());
}
