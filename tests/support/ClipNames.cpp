/*
 * Gives each ClipId a readable name and builds QTest data rows named after it, so the rows of
 * data-driven tests read as clip names.
 */
#include "tests/support/ClipNames.h"

#include <QTest>

namespace kestrava {

QString clipName(ClipId clip) {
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
    // Reached only for a value that matches none of the cases, such as an integer cast to ClipId.
    return QStringLiteral("unknown clip");
}

QTestData& newClipRow(ClipId clip) {
    // For example, newClipRow(ClipId::StartMale) << 2 adds a row named StartMale that holds
    // StartMale and then 2.
    return QTest::newRow(qPrintable(clipName(clip))) << clip;
}

} // namespace kestrava
