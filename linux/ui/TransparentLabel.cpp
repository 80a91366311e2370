#include "linux/ui/TransparentLabel.h"

#include "linux/ui/WindowStyle.h"

#include <QFontInfo>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace kestrava {

TransparentLabel::TransparentLabel(const QString& text, const QFont& font, QWidget* parent)
    : QWidget(parent), m_text(text) {
    setFont(font);
}

int TransparentLabel::heightForWidth(int width) const {
    return static_cast<int>(std::ceil(layOut(width, nullptr)));
}

void TransparentLabel::shrinkFontToFit() {
    // In pixels from the start, so that the pitch is one character height
    // at every size tried, the first included.
    QFont face = font();
    int pixelSize = QFontInfo(face).pixelSize();
    face.setPixelSize(pixelSize);
    setFont(face);
    while (heightForWidth(width()) > height() && pixelSize > 1) {
        face.setPixelSize(--pixelSize);
        setFont(face);
    }
}

void TransparentLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.setPen(black);
    layOut(width(), &painter);
}

qreal TransparentLabel::layOut(int width, QPainter* painter) const {
    const QFontMetricsF metrics(font());
    const qreal pitch = font().pixelSize() > 0 ? font().pixelSize() : metrics.height();
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    qreal top = 0;
    for (const QString& paragraph : m_text.split(QStringLiteral("\r\n"))) {
        if (paragraph.isEmpty()) {
            top += pitch;
            continue;
        }
        QTextLayout layout(paragraph, font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Glyphs sit on a baseline one ascent below the top of their
            // line, centred in the pitch when the face is taller than it.
            line.setPosition({0, top - (line.height() - pitch) / 2});
            top += pitch;
        }
        layout.endLayout();
        if (painter != nullptr) {
            layout.draw(painter, {0, 0});
        }
    }
    return top;
}

} // namespace kestrava
