#pragma once

#include "tests/e2e/ClipDetection.h"
#include "tests/e2e/ExpectedPrompts.h"
#include "tests/e2e/SoundActivity.h"

#include <string>
#include <vector>

namespace kestrava::e2e {

// Each due clip must have been heard once within `tolerance` seconds of
// origin + its second, and every heard clip must have been due. Returns one
// line per difference; empty when what was heard is exactly what was due.
std::vector<std::string> scheduleMismatches(const std::vector<Detection>& heard, double origin,
                                            const std::vector<ExpectedClip>& due, double tolerance);

// The audible stretches that no detected clip accounts for (each clip's
// span widened by `margin` on both sides): a sound that is not one of the
// clips, or a clip cut short or played at the wrong speed.
std::vector<Interval> unexplainedSound(const std::vector<Interval>& audible,
                                       const std::vector<Detection>& heard, double margin);

} // namespace kestrava::e2e
