#pragma once

#include "app/EndWithoutBox.h"
#include "app/ProgramFace.h"
#include "audio/ClipPlayerExit.h"
#include "audio/ClipPlayerStart.h"

namespace kestrava {

// The steps of a face that both programs take through the core's own
// functions: the player, and the two ends of the process.
class SystemFace : public ProgramFace {
public:
    void startClipPlayer(ClipPlayerFailureHandler onFailure) override {
        kestrava::startClipPlayer(onFailure);
    }
    void endProcess(int exitCode) override { exitProcessAfterClipPlayer(exitCode); }
    void endWithoutBox(std::u16string_view text) override { kestrava::endWithoutBox(text); }

protected:
    ~SystemFace() = default;
};

} // namespace kestrava
