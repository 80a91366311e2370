#pragma once

#include <span>

// The RIFF/WAVE images of assets/clips, written into a C++ source by the
// build (cmake/EmbedClip.cmake): one span per file, named after it.
namespace kestrava::embedded_clips {

extern const std::span<const unsigned char> female_selected;
extern const std::span<const unsigned char> male_selected;
extern const std::span<const unsigned char> start_female;
extern const std::span<const unsigned char> start_male;
extern const std::span<const unsigned char> end_female;
extern const std::span<const unsigned char> end_male;
extern const std::span<const unsigned char> move_female;
extern const std::span<const unsigned char> move_male;
extern const std::span<const unsigned char> five_second_tone;

} // namespace kestrava::embedded_clips
