#include "app/Program.h"

#include <windows.h>

// The command line is ignored on purpose: every start shows the same window.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    kestrava::exitProgram(kestrava::runProgram());
}
