#pragma once

class QDialog;

namespace kestrava {

// Shows the dialog modal over the whole application and runs a nested event
// loop until it is closed or destroyed; timers of other windows keep firing.
// Takes ownership: the dialog may destroy itself while it runs, otherwise it
// is destroyed afterwards. Then the window that was active is activated again
// and the focus goes back to the widget that had it, which without a window
// manager nothing else would do.
void runModal(QDialog* dialog);

} // namespace kestrava
