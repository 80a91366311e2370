#include "tests/exam/support/ExamNames.h"

namespace kestrava {

QString nameOf(ClipId clip) {
    switch (clip) {
    case ClipId::FemaleSelected:
        return QStringLiteral("FemaleSelected");
    case ClipId::MaleSelected:
        return QStringLiteral("MaleSelected");
    case ClipId::StartFemale:
        return QStringLiteral("StartFemale");
    case ClipId::StartMale:
        return QStringLiteral("StartMale");
    case ClipId::EndFemale:
        return QStringLiteral("EndFemale");
    case ClipId::EndMale:
        return QStringLiteral("EndMale");
    case ClipId::MoveFemale:
        return QStringLiteral("MoveFemale");
    case ClipId::MoveMale:
        return QStringLiteral("MoveMale");
    case ClipId::FiveSecondTone:
        return QStringLiteral("FiveSecondTone");
    }
    return QStringLiteral("unknown clip");
}

QString nameOf(Caption caption) {
    switch (caption) {
    case Caption::ExamTotal:
        return QStringLiteral("ExamTotal");
    case Caption::Countdown:
        return QStringLiteral("Countdown");
    }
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
