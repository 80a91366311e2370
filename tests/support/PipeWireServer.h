#pragma once

#include "tests/support/SoundServer.h"

#include <chrono>

namespace kestrava::test {

// A private PipeWire as a desktop runs it: the pipewire daemon with the
// null sink as its only sink, WirePlumber as the session manager choosing
// it as the default sink, and pipewire-pulse serving PulseAudio clients on
// a socket of its own. They share a runtime directory, configuration and
// state inside the private directory, and a D-Bus session bus of their own
// (a dbus-daemon that activates no services), so nothing of a user's own
// session is touched: WirePlumber's device monitors are off, and no sound
// card is opened.
class PipeWireServer final : public SoundServer {
public:
    PipeWireServer() = default;
    ~PipeWireServer() override = default;

private:
    bool launch() override;
    // PipeWire runs its whole graph at the shortest latency any stream asks
    // for: a 5 ms recorder would drive a 5 ms cycle that, on a loaded
    // machine, drops whole cycles of the recording and shifts every later
    // clip earlier in it. 20 ms keeps the cycle near the desktop's own.
    int recorderLatencyMsec() const override { return 20; }
    bool writeConfiguration() const;
    bool waitForDefaultSink(std::chrono::milliseconds limit) const;
};

} // namespace kestrava::test
