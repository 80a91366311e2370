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
    bool writeConfiguration() const;
    bool waitForDefaultSink(std::chrono::milliseconds limit) const;
};

} // namespace kestrava::test
