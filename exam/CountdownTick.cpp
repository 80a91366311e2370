#include "exam/CountdownTick.h"

#include "exam/Announcer.h"
#include "exam/ExamContext.h"
#include "exam/ExamControls.h"
#include "exam/ExamState.h"
#include "exam/NumberConversions.h"
#include "exam/PromptSchedule.h"

namespace kestrava {

namespace {

// An exam with a total of 0 or below never ends and counts on down; at the
// bottom of the range it wraps as 32-bit machine arithmetic does instead of
// overflowing.
std::int32_t lowered(std::int32_t count) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(count) - 1u);
}

} // namespace

void onTick(ExamContext& exam) {
    ExamState& state = exam.state;
    const std::span<const std::int32_t> boundaries(state.tableBoundaries);

    state.remainingSeconds = lowered(state.remainingSeconds);
    const std::int32_t r = state.remainingSeconds;
    exam.controls.setCaption(Caption::Countdown,
                             joinTexts({u"时间倒计时：", integerToText(r), u"秒"}));
    if (r == 0) {
        finishExam(exam);
        return;
    }

    if (const auto clip = promptForSecond(r, boundaries, currentAnnouncer(exam.controls)))
        exam.play(*clip);
}

void finishExam(ExamContext& exam) {
    ExamControls& controls = exam.controls;
    controls.setTimerPeriod(0);
    controls.setControlEnabled(ExamControl::StartButton, true);
    controls.setControlEnabled(ExamControl::FemaleRadio, true);
    controls.setControlEnabled(ExamControl::MaleRadio, true);
    exam.play(currentAnnouncer(controls) == Announcer::Female ? ClipId::EndFemale
                                                              : ClipId::EndMale);
    exam.keepSessionAwake(false);
}

} // namespace kestrava
