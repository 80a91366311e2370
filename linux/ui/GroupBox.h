#pragma once

#include <QGroupBox>

namespace kestrava {

// A group box drawn as a classic etched frame whose caption sits centred on
// the frame's top line, the line broken behind it. The inside is not filled,
// so the controls in it stand on the window's face colour.
//
// Styles such as Fusion put the caption above the frame and lower the frame
// by the caption's height; with the controls at fixed places that line would
// run through them. The caption is drawn unclipped with room on both sides,
// so glyphs that overhang their advance stay whole at any scale factor.
class GroupBox : public QGroupBox {
    Q_OBJECT
public:
    GroupBox(const QString& title, QWidget* parent);

    // Where the caption is drawn, in the box's own coordinates; the frame's
    // top line runs through its vertical middle.
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kestrava
