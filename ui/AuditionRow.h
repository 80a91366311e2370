#pragma once

#include "audio/ClipId.h"

#include <optional>
#include <span>
#include <string_view>

namespace kestrava {

// One row of the audition window: its caption and the clips of its two
// play buttons, by the buttons' layout names.
struct AuditionRow {
    std::u16string_view caption;
    std::u16string_view femaleButton;
    ClipId femaleClip;
    std::u16string_view maleButton;
    ClipId maleClip;
};

// The four rows, top to bottom. The tone has one version only: both buttons
// of the last row play it.
std::span<const AuditionRow> auditionRows();

// The clip the play button named `button` plays; none for any other name.
std::optional<ClipId> clipOfButton(std::u16string_view button);

} // namespace kestrava
