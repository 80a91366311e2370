/*
 * Implements the exam control interface over the header's public maps. Each change also appends
 * one line to the journal that the rig shares.
 */
#include "tests/exam/support/FakeExamControls.h"

#include "tests/exam/support/ExamNames.h"

namespace kestrava {

FakeExamControls::FakeExamControls(QStringList& journal) : journal_(journal) {
}

std::u16string FakeExamControls::settingText(Setting setting) const {
    // at() throws std::out_of_range for a Setting that is missing from texts; it does not insert a
    // blank entry.
    return texts.at(setting).toStdU16String();
}

void FakeExamControls::setCaption(Caption caption, std::u16string_view text) {
    // toString() takes a copy, so the stored caption does not depend on the caller's buffer.
    captions[caption] = QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
    journal_ << QStringLiteral("caption %1 %2").arg(nameOf(caption), captions[caption]);
}

void FakeExamControls::setControlEnabled(ExamControl control, bool isEnabled) {
    enabled[control] = isEnabled;
    journal_ << QStringLiteral("%1 %2").arg(isEnabled ? "enable" : "disable", nameOf(control));
}

bool FakeExamControls::isChecked(ExamControl radio) const {
    // checked starts with only the two radios, so asking about any other control throws unless
    // setChecked has added it.
    return checked.at(radio);
}

void FakeExamControls::setChecked(ExamControl radio, bool isChecked) {
    checked[radio] = isChecked;
    journal_ << QStringLiteral("%1 %2").arg(isChecked ? "check" : "uncheck", nameOf(radio));
}

void FakeExamControls::setTimerPeriod(int milliseconds) {
    timerPeriod = milliseconds;
    journal_ << QStringLiteral("timer %1").arg(milliseconds);
}

void FakeExamControls::refuseTableCount() {
    // Only journals the refusal; no map changes.
    journal_ << QStringLiteral("refuse");
}

} // namespace kestrava
