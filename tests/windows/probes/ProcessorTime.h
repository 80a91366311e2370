#pragma once

// What a probe's whole process has cost, for the benchmarks' figures of
// what the tick and the player cost.
namespace kestrava::probe {

// Kernel and user time of the whole probe so far, in milliseconds.
double processorMilliseconds();

} // namespace kestrava::probe
