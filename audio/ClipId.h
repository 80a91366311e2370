/*
 * Names the clips built into the program and lists every one for iteration.
 */
#pragma once

#include <array>

namespace kestrava {

// The nine clips compiled into the program.
enum class ClipId {
    FemaleSelected,
    MaleSelected,
    StartFemale,
    StartMale,
    EndFemale,
    EndMale,
    MoveFemale,
    MoveMale,
    FiveSecondTone,
};

// Keep this in step with the enum: longestClipSamples measures only the clips listed here.
inline constexpr std::array allClipIds{
    ClipId::FemaleSelected, ClipId::MaleSelected, ClipId::StartFemale,
    ClipId::StartMale,      ClipId::EndFemale,    ClipId::EndMale,
    ClipId::MoveFemale,     ClipId::MoveMale,     ClipId::FiveSecondTone,
};

} // namespace kestrava
