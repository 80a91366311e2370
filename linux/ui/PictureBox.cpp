/*
 * Paints a stored image over the widget's whole rectangle on a fill in the face colour.
 */
#include "linux/ui/PictureBox.h"

#include "linux/ui/WindowStyle.h"

#include <QPainter>

namespace kestrava {

PictureBox::PictureBox(QImage picture, QWidget* parent)
    : QWidget(parent), m_picture(std::move(picture)) {
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), faceColour());
    if (!m_picture.isNull()) {
        // Smooth filtering, since the image is scaled to the box's size rather than drawn 1:1.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), m_picture);
    }
}

} // namespace kestrava
