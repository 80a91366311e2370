#include "app/Program.h"

// The command line is ignored on purpose: every start shows the same window.
int main() {
    kestrava::exitProgram(kestrava::runProgram());
}
