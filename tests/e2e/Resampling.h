#pragma once

#include "tests/e2e/MonoSignal.h"

namespace kestrava::e2e {

// Band-limited change of sample rate (windowed sinc), so that a clip can be
// compared sample by sample with a recording made at another rate.
MonoSignal resample(const MonoSignal& signal, int toRate);

} // namespace kestrava::e2e
