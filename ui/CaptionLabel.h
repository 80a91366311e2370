#pragma once

#include <QString>
#include <QWidget>

namespace kestrava {

// A label painted by the program: its rectangle filled with the face
// colour, then its caption in red on one line, left-aligned, vertically
// centred and clipped; an ampersand is drawn as it is.
class CaptionLabel : public QWidget {
    Q_OBJECT
public:
    CaptionLabel(const QString& text, const QFont& font, QWidget* parent);

    QString text() const { return m_text; }
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

} // namespace kestrava
