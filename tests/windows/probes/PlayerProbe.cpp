// Starts the clip player as the program does and drives it through the
// commands of PlayerCommands.h (play, stop, live, quit; quit returns 0 from
// the program's entry point, with whatever still plays left to the exit),
// and one of its own:
//   exit N      ends the process with exit code N the way the program
//               ends it
#include "audio/ClipPlayer.h"
#include "audio/ClipPlayerExit.h"
#include "audio/ClipPlayerStart.h"
#include "tests/windows/probes/PlayerCommands.h"

#include <cstdio>

using namespace kestrava;

int wmain() {
    // As the program does at start-up.
    startClipPlayer(nullptr);
    auto commands = probe::playerCommands({&playClip, &stopAllClips, [] {
                                               return static_cast<unsigned>(livePlaybackCount());
                                           }});
    commands.push_back({"exit", [](const char* rest) {
                            int code = 0;
                            if (std::sscanf(rest, "%d", &code) != 1) {
                                return probe::Answer::Unknown;
                            }
                            std::fflush(stdout);
                            exitProcessAfterClipPlayer(code);
                        }});
    probe::runCommands(commands);
    return 0;
}
