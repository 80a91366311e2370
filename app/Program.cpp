#include "app/Program.h"

#include "app/ProgramLife.h"

#include <new>

namespace kestrava {

ProgramLife& programLife() {
    // Never destroyed, and made in static storage: a failure may come while
    // static objects are torn down, or be the program's first request for
    // memory.
    alignas(ProgramLife) static unsigned char storage[sizeof(ProgramLife)];
    static ProgramLife* const life = new (storage) ProgramLife(programFace(), fatalReport());
    return *life;
}

int runProgram() {
    return programLife().run();
}

void runEventLoop() {
    programLife().runEventLoop();
}

void exitProgram(int exitCode) {
    programLife().exit(exitCode);
}

void reportFatalError(std::u16string_view message) {
    programLife().reportFatalError(message);
}

} // namespace kestrava
