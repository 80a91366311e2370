#pragma once

namespace kestrava {

struct ExamContext;

// Rebuilds remainingSeconds and tableBoundaries from the two edit boxes and
// shows the total in 倒计时标签.
void computePlan(ExamContext& exam);

} // namespace kestrava
