/*
 * Builds and paints the banner: the constructor sets the frame, the title font and an opaque
 * face-coloured background, and the paint handler draws the frame first and then the text twice
 * over it.
 */
#include "linux/ui/BannerLabel.h"

#include "linux/ui/WindowStyle.h"

#include <QPainter>

namespace kestrava {

BannerLabel::BannerLabel(const QString& text, QWidget* parent) : QFrame(parent), m_text(text) {
    setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    setFont(titleFont());
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, faceColour());
    setPalette(palette);
}

void BannerLabel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setFont(font());
    const QRect area = contentsRect();
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    // Clipping to the contents rectangle keeps the copy shifted by one pixel off the frame's
    // bevel.
    painter.setClipRect(area);
    painter.setPen(white);
    painter.drawText(area, flags, m_text);
    painter.setPen(red);
    painter.drawText(area.translated(1, 1), flags, m_text);
}

} // namespace kestrava
