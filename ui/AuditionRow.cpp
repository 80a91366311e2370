/*
 * Maps each play button of the audition window to its clip through one fixed table of four rows,
 * which auditionRows() exposes in order and clipOfButton() searches.
 */
#include "ui/AuditionRow.h"

#include <array>

namespace kestrava {

namespace {

constexpr std::array<AuditionRow, 4> rows{{
    {u"标签2", u"按钮1", ClipId::StartFemale, u"按钮6", ClipId::StartMale},
    {u"标签3", u"按钮3", ClipId::EndFemale, u"按钮7", ClipId::EndMale},
    {u"标签4", u"按钮4", ClipId::MoveFemale, u"按钮8", ClipId::MoveMale},
    {u"标签5", u"按钮5", ClipId::FiveSecondTone, u"按钮9", ClipId::FiveSecondTone},
}};

} // namespace

std::span<const AuditionRow> auditionRows() {
    return rows;
}

// The search is linear and checks each row's female name before its male name. The first match
// wins.
std::optional<ClipId> clipOfButton(std::u16string_view button) {
    for (const AuditionRow& row : rows) {
        if (button == row.femaleButton) {
            return row.femaleClip;
        }
        if (button == row.maleButton) {
            return row.maleClip;
        }
    }
    return std::nullopt;
}

} // namespace kestrava
