/*
 * Maps each clip to the RIFF/WAVE bytes built into the program, and measures the longest sample
 * data among them by parsing every image with parseWaveImage.
 */
#include "audio/ClipCatalogue.h"

#include "audio/EmbeddedClips.h"
#include "audio/WaveImage.h"

#include <algorithm>
#include <stdexcept>

namespace kestrava {

namespace {

std::span<const unsigned char> embeddedImage(ClipId clip) {
    switch (clip) {
    case ClipId::FemaleSelected:
        return embedded_clips::female_selected;
    case ClipId::MaleSelected:
        return embedded_clips::male_selected;
    case ClipId::StartFemale:
        return embedded_clips::start_female;
    case ClipId::StartMale:
        return embedded_clips::start_male;
    case ClipId::EndFemale:
        return embedded_clips::end_female;
    case ClipId::EndMale:
        return embedded_clips::end_male;
    case ClipId::MoveFemale:
        return embedded_clips::move_female;
    case ClipId::MoveMale:
        return embedded_clips::move_male;
    case ClipId::FiveSecondTone:
        return embedded_clips::five_second_tone;
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an integer;
    // the switch returns for each of the nine.
    throw std::out_of_range("no such clip");
}

} // namespace

std::span<const std::byte> clipImage(ClipId clip) {
    return std::as_bytes(embeddedImage(clip));
}

std::size_t longestClipSamples() {
    std::size_t longest = 0;
    for (const ClipId clip : allClipIds) {
        // An image that does not parse is skipped and adds nothing; when none parse, the result
        // stays 0.
        if (const auto wave = parseWaveImage(clipImage(clip))) {
            longest = std::max(longest, wave->samples.size());
        }
    }
    return longest;
}

} // namespace kestrava
