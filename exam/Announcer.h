#pragma once

namespace kestrava {

class ExamControls;

enum class Announcer { Female, Male };

// Female exactly when 单选框1 reads as checked, male in every other state.
Announcer currentAnnouncer(const ExamControls& controls);

} // namespace kestrava
