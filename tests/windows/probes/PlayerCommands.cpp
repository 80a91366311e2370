/*
 * Builds the command table that every player probe shares. Each command's lambda captures one
 * function of the given ProbePlayer by value, so the table stays usable after the argument is
 * gone. Play and stop time their call with the performance counter and print it along with the
 * result.
 */
#include "tests/windows/probes/PlayerCommands.h"

#include <cstdio>
#include <windows.h>

namespace kestrava::probe {

namespace {

// Multiplies the elapsed counter ticks by a million and divides by the ticks per second; for
// example, 30000 ticks at a 10 MHz frequency give 3000 microseconds.
double microsecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart - start.QuadPart) * 1e6 /
           static_cast<double>(frequency.QuadPart);
}

} // namespace

std::vector<Command> playerCommands(ProbePlayer player) {
    return {
        {"play",
         [play = player.play](const char* rest) {
             int clip = 0;
             // A missing number or an index outside allClipIds answers Unknown, so runCommands
             // prints "unknown" instead of playing; sscanf skips the space after the word.
             if (std::sscanf(rest, "%d", &clip) != 1 || clip < 0 ||
                 clip >= static_cast<int>(allClipIds.size())) {
                 return Answer::Unknown;
             }
             LARGE_INTEGER start;
             QueryPerformanceCounter(&start);
             // Only the play call falls inside the timed span; the parsing before it and the
             // printing after it do not.
             const bool played = play(allClipIds[static_cast<std::size_t>(clip)]);
             const double took = microsecondsSince(start);
             std::printf("played %d %.1f\n", played ? 1 : 0, took);
             return Answer::Given;
         }},
        {"stop",
         [stop = player.stop](const char*) {
             LARGE_INTEGER start;
             QueryPerformanceCounter(&start);
             stop();
             std::printf("stopped %.1f\n", microsecondsSince(start));
             return Answer::Given;
         }},
        {"live",
         [live = player.live](const char*) {
             std::printf("live %u\n", live());
             return Answer::Given;
         }},
        {"quit",
         [](const char*) {
             // Makes runCommands return after flushing, so the probe's entry point can go on to
             // return 0.
             return Answer::End;
         }},
    };
}

} // namespace kestrava::probe
