#pragma once

#include "exam/ExamContext.h"
#include "exam/ExamState.h"
#include "tests/exam/support/FakeExamControls.h"

#include <QStringList>

namespace kestrava {

// An exam without widgets or sound: the state, the fake controls and a play
// function that records each clip with the count standing when it was asked
// for ("545 FiveSecondTone") and notes it in the journal.
struct ExamRig {
    ExamRig();
    ExamRig(const ExamRig&) = delete;
    ExamRig& operator=(const ExamRig&) = delete;

    void chooseMale();

    QStringList journal;
    QStringList clips;
    ExamState state;
    FakeExamControls controls{journal};
    ExamContext context;
};

} // namespace kestrava
