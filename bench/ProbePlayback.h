#pragma once

// Clips played through a player probe under Wine and heard at the recorded
// sink of a private PulseAudio, for the benchmarks that compare the Windows
// player with itself in other conditions and with other audio interfaces.
#include "audio/ClipId.h"
#include "tests/support/PulseServer.h"
#include "tests/windows/support/PlayerProbe.h"

#include <optional>
#include <vector>

namespace probe_playback {

struct Figures {
    std::vector<double> costs;     // ms the start took on the probe's thread
    std::vector<double> onsets;    // ms from the request to the first loud sample
    std::vector<double> stretches; // ms the clip sounded longer than its own length
    int damaged = 0;               // clips heard with a gap or a piece lost, each printed
};

// The caller's cost of 200 starts of all nine clips, the bound on live
// clips never reached; then `plays` clips one at a time, the tone and an
// announcement in turn: request to first sample, and the loud span as heard
// minus the clip's own (a gap inside stretches it), and whether it was
// damaged (tests/e2e/ClipDamage.h). A clip not heard adds none of these.
Figures measure(kestrava::test::PulseServer& server, kestrava::test::PlayerProbe& probe, int plays);

// Request to first loud sample of `clip`, played once the sink is quiet;
// nothing when it was not heard.
std::optional<double> onset(kestrava::test::PulseServer& server, kestrava::test::PlayerProbe& probe,
                            kestrava::ClipId clip);

} // namespace probe_playback
