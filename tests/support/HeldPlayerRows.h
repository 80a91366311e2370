#pragma once

// The rows of a clip asked for while the player thread is held, the same
// for the players of both programs: a clip past its start deadline by the
// time the player takes it must not be heard.
#include "audio/ClipId.h"

#include <QTest>

namespace kestrava::test {

inline void addHeldPlayerRows() {
    QTest::addColumn<ClipId>("clip");
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<bool>("heard");
    // A tone may start up to 300 ms after its request, an announcement up
    // to 2 s.
    QTest::newRow("tone, held 100 ms") << ClipId::FiveSecondTone << 100 << true;
    QTest::newRow("tone, held 600 ms") << ClipId::FiveSecondTone << 600 << false;
    QTest::newRow("announcement, held 2500 ms") << ClipId::StartFemale << 2500 << false;
}

} // namespace kestrava::test
