#pragma once

#include <QString>
#include <QWidget>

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

} // namespace kestrava
