#include "ui/AuditionWindow.h"

namespace kestrava {

void openAudition() {
}

} // namespace kestrava
