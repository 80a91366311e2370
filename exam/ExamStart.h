#pragma once

#include <cstdint>

namespace kestrava {

struct ExamContext;

// The most tables an exam may have; 开始考试 refuses a larger count.
inline constexpr std::int32_t maxTableCount = 100000;

// Handler of 按钮1 (开始考试).
void startExam(ExamContext& exam);
// Handler of a click on 单选框1 (女播音员).
void selectFemale(ExamContext& exam);
// Handler of a click on 单选框2 (男播音员).
void selectMale(ExamContext& exam);

} // namespace kestrava
