#include "linux/ui/GroupBox.h"

#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace kestrava {

GroupBox::GroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
    setAlignment(Qt::AlignHCenter);
}

QRect GroupBox::captionRect() const {
    const QFontMetrics metrics(font());
    // Half a character of room on each side, as the frame line keeps from
    // the text, and enough for any overhang of the first and last glyph.
    const int room = metrics.averageCharWidth() / 2 + 2;
    const int width = metrics.horizontalAdvance(title()) + 2 * room;
    return {(this->width() - width) / 2, 0, width, metrics.height()};
}

void GroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect caption = captionRect();
    const int line = caption.center().y();
    painter.save();
    painter.setClipRegion(QRegion(rect()).subtracted(QRegion(caption)));
    qDrawShadeRect(&painter, rect().adjusted(0, line, 0, 0), palette(), true, 1, 0);
    painter.restore();
    style()->drawItemText(&painter, caption,
                          Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, palette(),
                          isEnabled(), title(), QPalette::WindowText);
}

} // namespace kestrava
