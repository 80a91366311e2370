/*
 * Passes argc and argv to runProgram and exits with its result.
 */
#include "app/Program.h"

int main(int argc, char* argv[]) { return kestrava::runProgram(argc, argv); }
