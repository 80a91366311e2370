#include "linux/ui/CaptionLabel.h"

#include "linux/ui/WindowStyle.h"

#include <QAccessible>
#include <QPainter>

namespace kestrava {

CaptionLabel::CaptionLabel(const QString& text, const QFont& font, QWidget* parent)
    : QWidget(parent), m_text(text) {
    setFont(font);
}

void CaptionLabel::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    update();
    // The caption is the label's accessible name; a screen reader follows
    // the countdown through this event.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void CaptionLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.setFont(font());
    painter.setPen(red);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

} // namespace kestrava
