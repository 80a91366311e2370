#pragma once

// The commands of player-probe, which the probes of the other audio
// interfaces speak too, so that one driver (tests/windows/support/
// PlayerProbe) drives them all:
//   play N      start the N-th clip (0 … 8 in the order of ClipId); answers
//               "played RESULT MICROSECONDS", the time the start took on
//               this thread
//   stop        cut every clip and wait; answers "stopped MICROSECONDS"
//   live        answers "live COUNT", clips started and not yet ended
//   quit        ends the loop, for the probe to return 0
#include "audio/ClipId.h"
#include "tests/windows/probes/ProbeLoop.h"

#include <functional>
#include <vector>

namespace kestrava::probe {

// The player a probe sounds its clips through.
struct ProbePlayer {
    std::function<bool(ClipId)> play;
    std::function<void()> stop;
    std::function<unsigned()> live;
};

std::vector<Command> playerCommands(ProbePlayer player);

} // namespace kestrava::probe
