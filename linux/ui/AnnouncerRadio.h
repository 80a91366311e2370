#pragma once

#include <QRadioButton>

namespace kestrava {

// One of the two announcer radio buttons. They are not auto-exclusive, so
// that Tab reaches both; the window keeps exactly one checked. A click only
// ever checks it, and the arrow keys are handed to the window, which moves
// the choice to the other button.
class AnnouncerRadio : public QRadioButton {
    Q_OBJECT
public:
    AnnouncerRadio(const QString& text, QWidget* parent);

signals:
    void arrowPressed();

protected:
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kestrava
