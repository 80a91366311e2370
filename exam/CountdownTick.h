#pragma once

namespace kestrava {

struct ExamContext;

// Handler of 时钟1: lowers the count, shows it, sounds at most one prompt and
// ends the exam at exactly 0.
void onTick(ExamContext& exam);

// Stops the timer, unlocks 开始考试 and the announcer choice, announces the end.
void finishExam(ExamContext& exam);

} // namespace kestrava
