#pragma once

#include <QFrame>
#include <QString>

namespace kestrava {

// The title banner of both windows: red text in the title font, embossed by
// drawing it first in white and then in red one pixel right and down, inside
// a raised double frame.
class BannerLabel : public QFrame {
    Q_OBJECT
public:
    explicit BannerLabel(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

} // namespace kestrava
