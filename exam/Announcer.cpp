/*
 * Derives the announcer from the female radio alone; the male radio is never read.
 */
#include "exam/Announcer.h"

#include "exam/ExamControls.h"

namespace kestrava {

Announcer currentAnnouncer(const ExamControls& controls) {
    return controls.isChecked(ExamControl::FemaleRadio) ? Announcer::Female : Announcer::Male;
}

} // namespace kestrava
