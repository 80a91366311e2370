#pragma once

#include <QString>
#include <QWidget>

namespace kestrava {

// A label painted by the program: its caption in red on one line,
// left-aligned, vertically centred and clipped; an ampersand is drawn as it
// is. It has no background of its own, so that it blends with whatever it
// stands on, the window's face or a group box. Assistive technology reads the
// caption as the label's name and is told when it changes.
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
