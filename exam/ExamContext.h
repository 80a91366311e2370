#pragma once

#include "audio/ClipId.h"

#include <functional>

namespace kestrava {

struct ExamState;
class ExamControls;

// What every exam handler works on: the program-wide state, the main
// window's controls and the way to sound a clip (playClip in the program).
struct ExamContext {
    ExamState& state;
    ExamControls& controls;
    std::function<void(ClipId)> play;
};

} // namespace kestrava
