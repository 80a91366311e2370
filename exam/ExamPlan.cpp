#include "exam/ExamPlan.h"

#include "exam/ExamContext.h"
#include "exam/ExamControls.h"
#include "exam/ExamState.h"
#include "exam/NumberConversions.h"

namespace kestrava {

namespace {

std::int32_t settingValue(const ExamControls& controls, Setting setting) {
    return textToInteger(controls.settingText(setting));
}

// The product is formed in double precision so that it cannot overflow; the
// 32-bit wrap of an oversized exam is realToInteger's.
std::int32_t product(std::int32_t left, std::int32_t right) {
    return realToInteger(static_cast<double>(left) * static_cast<double>(right));
}

} // namespace

void computePlan(ExamContext& exam) {
    ExamState& state = exam.state;
    const ExamControls& controls = exam.controls;

    state.tableBoundaries.clear();
    // Each box is read and converted once: nothing can change its text while
    // the plan is built, and a long pasted text would otherwise be folded
    // again for every one of up to a hundred thousand boundaries.
    const std::int32_t secondsPerTable = settingValue(controls, Setting::SecondsPerTable);
    const std::int32_t tableCount = settingValue(controls, Setting::TableCount);
    state.remainingSeconds = product(secondsPerTable, tableCount);
    exam.controls.setCaption(
        Caption::ExamTotal,
        joinTexts({u"考试总时间：", integerToText(state.remainingSeconds), u"秒"}));

    for (std::int32_t k = 1; k <= tableCount; ++k) {
        state.tableBoundaries.push_back(product(secondsPerTable, k));
    }
}

} // namespace kestrava
