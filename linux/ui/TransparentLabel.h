#pragma once

#include <QString>
#include <QWidget>

class QPainter;

namespace kestrava {

// A label without a background of its own: only its black text is drawn,
// wrapped to its width from the top, lines one character height apart.
// Paragraphs are separated by CR LF; an empty one leaves an empty line.
//
// The fixed line pitch keeps the three help paragraphs inside their 80
// pixels; the natural line spacing of CJK faces would push the last one out.
class TransparentLabel : public QWidget {
    Q_OBJECT
public:
    TransparentLabel(const QString& text, const QFont& font, QWidget* parent);

    QString text() const { return m_text; }

    // The height of the text laid out at `width`, every line included.
    int heightForWidth(int width) const override;
    // Lowers the face size one pixel at a time until the whole text fits the
    // label's present size; the face itself is kept.
    void shrinkFontToFit();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out at `width` and draws it on `painter` if one is
    // given; returns the height it takes.
    qreal layOut(int width, QPainter* painter) const;

    QString m_text;
};

} // namespace kestrava
