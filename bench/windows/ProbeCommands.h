#pragma once

// The command protocol of player-probe, for the probes that sound the clips
// through another audio interface, so one harness drives them all. One
// command a line on standard input, each answered on standard output once
// carried out:
//   play N      start the N-th clip (0 … 8 in the order of ClipId); answers
//               "played RESULT MICROSECONDS", the time the start took on
//               this thread
//   stop        cut every clip and wait; answers "stopped MICROSECONDS"
//   live        answers "live COUNT", clips started and not yet ended
//   events      answers "events DEFAULT_CHANGES DEVICE_ERRORS", the device
//               signals the interface has delivered so far
//   quit        ends the probe with exit code 0
#include "audio/ClipId.h"

#include <cstdio>
#include <cstring>
#include <windows.h>

namespace kestrava::probe {

struct DeviceSignals {
    long defaultChanges = 0;
    long deviceErrors = 0;
};

inline double microsecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart - start.QuadPart) * 1e6 /
           static_cast<double>(frequency.QuadPart);
}

// `player` offers bool play(ClipId), void stop(), unsigned live() and
// DeviceSignals signals().
template <typename Player> int runCommands(Player& player) {
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        LARGE_INTEGER start;
        int clip = 0;
        if (std::sscanf(line, "play %d", &clip) == 1 && clip >= 0 &&
            clip < static_cast<int>(allClipIds.size())) {
            QueryPerformanceCounter(&start);
            const bool played = player.play(allClipIds[static_cast<std::size_t>(clip)]);
            const double took = microsecondsSince(start);
            std::printf("played %d %.1f\n", played ? 1 : 0, took);
        } else if (std::strncmp(line, "stop", 4) == 0) {
            QueryPerformanceCounter(&start);
            player.stop();
            std::printf("stopped %.1f\n", microsecondsSince(start));
        } else if (std::strncmp(line, "live", 4) == 0) {
            std::printf("live %u\n", player.live());
        } else if (std::strncmp(line, "events", 6) == 0) {
            const DeviceSignals signals = player.signals();
            std::printf("events %ld %ld\n", signals.defaultChanges, signals.deviceErrors);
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

} // namespace kestrava::probe
