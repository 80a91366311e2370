// Starts the clip player as the program does and drives it from commands on standard input, one a
// line, and answers each on standard output once it has been carried out:
//   play N      playClip of the N-th clip (0 … 8 in the order of ClipId);
//               answers "played RESULT MICROSECONDS", the time playClip
//               took on this thread
//   stop        stopAllClips; answers "stopped MICROSECONDS"
//   live        answers "live COUNT"
//   quit        returns 0 from the program's entry point, with whatever
//               still plays left to the exit
//   exit N      ends the process with exit code N the way the program
//               ends it
#include "audio/ClipId.h"
#include "audio/ClipPlayer.h"
#include "audio/ClipPlayerStart.h"
#include "audio/ClipPlayerExit.h"

#include <cstdio>
#include <cstring>
#include <windows.h>

using namespace kestrava;

namespace {

double microsecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart - start.QuadPart) * 1e6 /
           static_cast<double>(frequency.QuadPart);
}

} // namespace

int wmain() {
    // As the program does at start-up.
    startClipPlayer(nullptr);
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        LARGE_INTEGER start;
        int clip = 0;
        int code = 0;
        if (std::sscanf(line, "play %d", &clip) == 1 && clip >= 0 &&
            clip < static_cast<int>(allClipIds.size())) {
            QueryPerformanceCounter(&start);
            const bool played = playClip(allClipIds[static_cast<std::size_t>(clip)]);
            const double took = microsecondsSince(start);
            std::printf("played %d %.1f\n", played ? 1 : 0, took);
        } else if (std::strncmp(line, "stop", 4) == 0) {
            QueryPerformanceCounter(&start);
            stopAllClips();
            std::printf("stopped %.1f\n", microsecondsSince(start));
        } else if (std::strncmp(line, "live", 4) == 0) {
            std::printf("live %u\n", static_cast<unsigned>(livePlaybackCount()));
        } else if (std::sscanf(line, "exit %d", &code) == 1) {
            std::fflush(stdout);
            exitProcessAfterClipPlayer(code);
        } else if (std::strncmp(line, "quit", 4) == 0) {
            std::fflush(stdout);
            return 0;
        } else {
            std::printf("unknown\n");
        }
        std::fflush(stdout);
    }
    return 0;
}
