/*
 * Turns clip ids, captions and exam controls into the readable names that the exam tests write
 * into their journal and their failure messages. Clip names are taken from clipName.
 */
#include "tests/exam/support/ExamNames.h"

#include "tests/support/ClipNames.h"

namespace kestrava {

QString nameOf(ClipId clip) {
    return clipName(clip);
}

QString nameOf(Caption caption) {
    switch (caption) {
    case Caption::ExamTotal:
        return QStringLiteral("ExamTotal");
    case Caption::Countdown:
        return QStringLiteral("Countdown");
    }
    // Reached for any value the switch does not list, such as an integer cast to Caption.
    return QStringLiteral("unknown caption");
}

QString nameOf(ExamControl control) {
    switch (control) {
    case ExamControl::SecondsPerTableEdit:
        return QStringLiteral("SecondsPerTableEdit");
    case ExamControl::TableCountEdit:
        return QStringLiteral("TableCountEdit");
    case ExamControl::FemaleRadio:
        return QStringLiteral("FemaleRadio");
    case ExamControl::MaleRadio:
        return QStringLiteral("MaleRadio");
    case ExamControl::StartButton:
        return QStringLiteral("StartButton");
    }
    return QStringLiteral("unknown control");
}

} // namespace kestrava
