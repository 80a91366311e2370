/*
 * Gives the tone its short start deadline and every other clip the longer announcement deadline.
 */
#include "audio/StartDeadline.h"

namespace kestrava {

std::chrono::milliseconds startDeadline(ClipId clip) {
    return clip == ClipId::FiveSecondTone ? toneStartDeadline : announcementStartDeadline;
}

} // namespace kestrava
