#include "windows/ui/EventGate.h"

namespace kestrava {

namespace {
// Only the user-interface thread reads or shuts it.
bool gateOpen = true;
} // namespace

bool eventGateOpen() {
    return gateOpen;
}

void shutEventGate() {
    gateOpen = false;
}

} // namespace kestrava
