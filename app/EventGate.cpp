/*
 * One process-wide flag that starts open and can only be shut.
 */
#include "app/EventGate.h"

namespace kestrava {

namespace {
bool gateOpen = true;
} // namespace

bool eventGateOpen() {
    return gateOpen;
}

void shutEventGate() {
    gateOpen = false;
}

} // namespace kestrava
