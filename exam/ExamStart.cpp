#include "exam/ExamStart.h"

#include "exam/Announcer.h"
#include "exam/ExamContext.h"
#include "exam/ExamControls.h"
#include "exam/ExamPlan.h"
#include "exam/NumberConversions.h"

namespace kestrava {

namespace {

constexpr int tickPeriodMilliseconds = 1000;

// The boundary list holds one value per table; an unbounded count could ask
// for more memory than there is, so a larger count is refused before
// anything about the exam changes.
bool isTableCountAllowed(const ExamControls& controls) {
    return textToInteger(controls.settingText(Setting::TableCount)) <= maxTableCount;
}

} // namespace

void startExam(ExamContext& exam) {
    ExamControls& controls = exam.controls;
    if (!isTableCountAllowed(controls)) {
        controls.refuseTableCount();
        return;
    }

    for (const ExamControl control :
         {ExamControl::SecondsPerTableEdit, ExamControl::TableCountEdit, ExamControl::FemaleRadio,
          ExamControl::MaleRadio, ExamControl::StartButton})
        controls.setControlEnabled(control, false);
    computePlan(exam);
    controls.setTimerPeriod(tickPeriodMilliseconds);
    exam.play(currentAnnouncer(controls) == Announcer::Female ? ClipId::StartFemale
                                                              : ClipId::StartMale);
    // Nobody touches the machine during an exam: without this the screen
    // blanks and locks, and a suspended machine plays no announcement.
    exam.keepSessionAwake(true);
}

void selectFemale(ExamContext& exam) {
    if (!exam.controls.isChecked(ExamControl::FemaleRadio))
        return;
    exam.controls.setChecked(ExamControl::MaleRadio, false);
    exam.play(ClipId::FemaleSelected);
}

void selectMale(ExamContext& exam) {
    if (!exam.controls.isChecked(ExamControl::MaleRadio))
        return;
    exam.play(ClipId::MaleSelected);
    exam.controls.setChecked(ExamControl::FemaleRadio, false);
}

} // namespace kestrava
