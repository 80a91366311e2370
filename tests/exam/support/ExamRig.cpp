/*
 * Builds the rig's ExamContext so that playing a clip, or changing whether the session is kept
 * awake, is recorded as text and has no other effect.
 */
#include "tests/exam/support/ExamRig.h"

#include "tests/exam/support/ExamNames.h"

namespace kestrava {

ExamRig::ExamRig()
    : context{state, controls,
              [this](ClipId clip) {
                  // The count is read when the clip is requested. For example, the start clip of a
                  // 60 x 10 exam is recorded as "600 StartFemale".
                  clips << QStringLiteral("%1 %2").arg(state.remainingSeconds).arg(nameOf(clip));
                  journal << QStringLiteral("play %1").arg(nameOf(clip));
              },
              [this](bool awake) {
                  journal << (awake ? QStringLiteral("keep awake") : QStringLiteral("let sleep"));
              }} {
}

// Writes the map directly and does not call setChecked, so choosing the voice leaves no journal
// entry.
void ExamRig::chooseMale() {
    controls.checked[ExamControl::FemaleRadio] = false;
    controls.checked[ExamControl::MaleRadio] = true;
}

} // namespace kestrava
