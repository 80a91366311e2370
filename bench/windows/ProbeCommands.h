#pragma once

// What the probes of the other audio interfaces share: the commands of
// player-probe (PlayerCommands.h) and one more, each probe's player living
// in the process's COM apartment:
//   events      answers "events DEFAULT_CHANGES DEVICE_ERRORS", the device
//               signals the interface has delivered so far
#include "tests/windows/probes/PlayerCommands.h"
#include "tests/windows/probes/ProbeLoop.h"

#include <cstdio>
#include <windows.h>

namespace kestrava::probe {

struct DeviceSignals {
    long defaultChanges = 0;
    long deviceErrors = 0;
};

// `Player` offers bool play(ClipId), void stop(), unsigned live() and
// DeviceSignals signals(). Returns the probe's exit code.
template <typename Player> int runInterfaceProbe() {
    // The apartment outlives the player, whose members unregister from the
    // device enumerator as they go.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
        Player player;
        auto commands = playerCommands({[&player](ClipId clip) { return player.play(clip); },
                                        [&player] { player.stop(); },
                                        [&player] {
                                            return player.live();
                                        }});
        commands.push_back({"events", [&player](const char*) {
                                const DeviceSignals signals = player.signals();
                                std::printf("events %ld %ld\n", signals.defaultChanges,
                                            signals.deviceErrors);
                                return Answer::Given;
                            }});
        runCommands(commands);
    }
    CoUninitialize();
    return 0;
}

} // namespace kestrava::probe
