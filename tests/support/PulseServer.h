#pragma once

#include "tests/support/SoundServer.h"

namespace kestrava::test {

// A private PulseAudio server: one pulseaudio process with the null sink
// and a unix socket for its clients.
class PulseServer final : public SoundServer {
public:
    PulseServer() = default;
    ~PulseServer() override = default;

private:
    bool launch() override;
};

} // namespace kestrava::test
