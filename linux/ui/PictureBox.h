#pragma once

#include <QImage>
#include <QWidget>

namespace kestrava {

// A frameless box in the face colour that shows its picture stretched over
// the whole box, proportions not kept. A null picture leaves the background.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QImage picture, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

} // namespace kestrava
