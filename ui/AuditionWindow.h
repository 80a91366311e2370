#pragma once

namespace kestrava {

// Handler of the menu item 试听效果: opens the audition window modally and
// returns once it has been closed. 时钟1 keeps ticking meanwhile.
void openAudition();

} // namespace kestrava
