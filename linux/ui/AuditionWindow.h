#pragma once

#include "audio/ClipId.h"

#include <QDialog>
#include <functional>

namespace kestrava {

// The frameless window in which every clip can be heard on demand. Its eight
// play buttons only forward to the play function; 返回 queues the window's
// own destruction and Esc closes it at once. Controls carry their layout
// names (按钮1, 标签2, 图片框1, …) as object names.
class AuditionWindow : public QDialog {
    Q_OBJECT
public:
    using PlayFunction = std::function<void(ClipId)>;

    // Builds the window hidden, centred on the screen that `owner` is on
    // (the primary screen without one) and kept above `owner` by the window
    // manager or compositor; `play` sounds a clip and is kept as a copy (the
    // main window's play function in the program). Create it with new: 返回
    // destroys it.
    AuditionWindow(QWidget* owner, PlayFunction play);

private:
    void closeAudition();

    PlayFunction m_play;
};

// Handler of the menu item 试听效果 of `owner`: opens the audition window
// modally over it, its buttons sounding clips through `play`, and returns
// once it has been closed. 时钟1 keeps ticking meanwhile.
void openAudition(QWidget& owner, const AuditionWindow::PlayFunction& play);

} // namespace kestrava
