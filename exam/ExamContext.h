#pragma once

#include "audio/ClipId.h"

#include <functional>

namespace kestrava {

struct ExamState;
class ExamControls;

// What every exam handler works on: the program-wide state, the main
// window's controls, the way to sound a clip (playClip in the program) and
// the way to ask the desktop session to stay awake: true from the start of
// an exam, false once its end announcement has been started. It returns at
// once; the session is asked in the background.
struct ExamContext {
    ExamState& state;
    ExamControls& controls;
    std::function<void(ClipId)> play;
    std::function<void(bool)> keepSessionAwake;
};

} // namespace kestrava
