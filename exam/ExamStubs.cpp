// Placeholder bodies so that the program links while the exam logic is built.
#include "exam/Announcer.h"
#include "exam/CountdownTick.h"
#include "exam/ExamPlan.h"
#include "exam/ExamStart.h"
#include "exam/ExamState.h"
#include "exam/NumberConversions.h"
#include "exam/PromptSchedule.h"

namespace kestrava {
// Empties the boundary list and leaves remainingSeconds as it is.
void releaseExamState(ExamState& state) { state.tableBoundaries = {}; }
// Reports the female announcer whatever the radios show.
Announcer currentAnnouncer(const ExamControls&) { return Announcer::Female; }
QString foldFullWidth(QStringView text) { return text.toString(); }
// Every text gives 0, digits included.
std::int32_t textToInteger(QStringView) { return 0; }
std::int32_t realToInteger(double) { return 0; }
QString integerToText(std::int32_t value) { return QString::number(value); }
// Gives an empty text whatever the pieces.
QString joinTexts(std::initializer_list<QStringView>) { return {}; }
// Never names a clip, so no tick sounds a prompt.
std::optional<ClipId> promptForSecond(std::int32_t, std::span<const std::int32_t>, Announcer) {
    return {};
}
// These handlers do nothing: no control, caption, timer or state changes and no clip sounds.
void computePlan(ExamContext&) {}
void onTick(ExamContext&) {}
void finishExam(ExamContext&) {}
void startExam(ExamContext&) {}
void selectFemale(ExamContext&) {}
void selectMale(ExamContext&) {}
} // namespace kestrava
