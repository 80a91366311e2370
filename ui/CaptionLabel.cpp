/*
 * Keeps the caption text in m_text and draws all of it in paintEvent; setText stores the new text
 * and only schedules a repaint, so the change shows on the next paint.
 */
#include "ui/CaptionLabel.h"

#include "ui/WindowStyle.h"

#include <QPainter>

namespace kestrava {

CaptionLabel::CaptionLabel(const QString& text, const QFont& font, QWidget* parent)
    : QWidget(parent), m_text(text) {
    setFont(font);
}

void CaptionLabel::setText(const QString& text) {
    m_text = text;
    update();
}

void CaptionLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The fill comes first so the text lies over the face colour rather than over whatever the
    // parent painted.
    painter.fillRect(rect(), faceColour());
    painter.setClipRect(rect());
    painter.setFont(font());
    painter.setPen(red);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

} // namespace kestrava
