// Both windows as drawn: group-box captions on their frames at every scale
// factor, and labels that blend with the box they stand in. The windows are
// rendered into images the way the screen gets them, at the device pixel
// ratio of a HiDPI screen where one is asked for.
#include "exam/ExamState.h"
#include "linux/ui/AuditionWindow.h"
#include "linux/ui/MainWindow.h"

#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <memory>
#include <optional>

using namespace kestrava;

namespace {

// The two windows, built as the program builds them and shown offscreen.
struct Windows {
    ExamState state;
    MainWindow main{state, [](ClipId) {}, [](int) {},
                    [](bool) {
                    }};
    std::unique_ptr<AuditionWindow> audition =
        std::make_unique<AuditionWindow>(nullptr, [](ClipId) {});

    Windows() {
        main.onMainWindowCreated();
        main.show();
        audition->show();
    }

    // The widget that carries the window's background: the client area of
    // the main window, the whole audition window.
    QWidget* content(const QString& window) {
        return window == QStringLiteral("main") ? main.centralWidget()
                                                : static_cast<QWidget*>(audition.get());
    }
};

QImage render(QWidget* widget, qreal scale) {
    QImage image(widget->size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::magenta);
    widget->render(&image, {}, {}, QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

bool isInk(QRgb pixel) {
    return qGray(pixel) < 128;
}

// The bounding box of the dark pixels of `area` in `image`.
QRect inkBounds(const QImage& image, const QRect& area) {
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (isInk(image.pixel(x, y))) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// The caption alone, drawn with nothing in its way.
QRect referenceInk(const QString& text, const QFont& font, qreal scale) {
    QImage image(QSize(600, 120) * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(50, 60), text);
    painter.end();
    return inkBounds(image, image.rect());
}

} // namespace

class WindowLookTest : public QObject {
    Q_OBJECT

    std::optional<Windows> m_windows;

private slots:
    void initTestCase() {
        m_windows.emplace();
        QVERIFY(QTest::qWaitForWindowExposed(&m_windows->main));
    }
    void cleanupTestCase() { m_windows.reset(); }

    void groupBoxCaptionOnTheFrame_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<qreal>("scale");
        for (const char* window : {"main", "audition"}) {
            for (const char* box : {"分组框1", "分组框2"}) {
                for (const qreal scale : {1.0, 1.25, 1.5, 2.0}) {
                    QTest::addRow("%s %s %gx", window, box, scale)
                        << QString::fromUtf8(window) << QString::fromUtf8(box) << scale;
                }
            }
        }
    }
    // The frame's top line runs through the middle of the caption, the
    // caption is whole, and every control in the box starts below the line.
    void groupBoxCaptionOnTheFrame() {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(qreal, scale);
        QWidget* content = m_windows->content(window);
        auto* group = content->findChild<QGroupBox*>(box);
        QVERIFY(group != nullptr);
        // The box's own pixels, cut from the window as drawn.
        const QImage image =
            render(content, scale)
                .copy(QRect(group->mapTo(content, QPoint(0, 0)) * scale, group->size() * scale));
        const QRgb face = image.pixel(1, 0);

        // The frame's top line, found down a column left of the caption.
        const int column = qRound(6 * scale);
        int line = -1;
        for (int y = 0; y < image.height() && line < 0; ++y) {
            line = image.pixel(column, y) != face ? y : -1;
        }
        QVERIFY(line >= 0);

        // The break in the line that the caption stands in.
        int gapLeft = column;
        while (gapLeft < image.width() && image.pixel(gapLeft, line) != face) {
            ++gapLeft;
        }
        int gapRight = image.width() - 1 - column;
        while (gapRight > gapLeft && image.pixel(gapRight, line) != face) {
            --gapRight;
        }

        int childrenTop = group->height();
        for (const QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            childrenTop = std::min(childrenTop, child->y());
        }
        QVERIFY2(childrenTop * scale > line + 1,
                 qPrintable(QStringLiteral("control at %1, frame line at %2")
                                .arg(childrenTop * scale)
                                .arg(line)));

        const QRect ink = inkBounds(
            image, QRect(gapLeft, 0, gapRight - gapLeft + 1, qFloor(childrenTop * scale)));
        QVERIFY(!ink.isEmpty());
        const QString where = QStringLiteral("line %1, caption ink rows %2..%3")
                                  .arg(line)
                                  .arg(ink.top())
                                  .arg(ink.bottom());
        QVERIFY2(ink.top() < line && line < ink.bottom(), qPrintable(where));
        QVERIFY2(qAbs(2 * line - ink.top() - ink.bottom()) <= ink.height() / 2 + 2,
                 qPrintable(where));
        // Whole: as wide and as tall as the caption drawn on its own, and
        // clear of the line on both sides.
        const QRect reference = referenceInk(group->title(), group->font(), scale);
        QVERIFY2(
            qAbs(ink.width() - reference.width()) <= 1,
            qPrintable(
                QStringLiteral("%1 px wide, alone %2 px").arg(ink.width()).arg(reference.width())));
        QVERIFY2(qAbs(ink.height() - reference.height()) <= 1,
                 qPrintable(QStringLiteral("%1 px tall, alone %2 px")
                                .arg(ink.height())
                                .arg(reference.height())));
        QVERIFY(ink.left() > gapLeft && ink.right() < gapRight);
    }

    void labelsBlendWithTheirBox_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("label");
        for (const char* label :
             {"标签2", "标签3", "标签5", "标签6", "透明标签1", "倒计时标签", "标签7"}) {
            QTest::addRow("main %s", label) << QStringLiteral("main") << QString::fromUtf8(label);
        }
        for (const char* label : {"标签2", "标签3", "标签4", "标签5"}) {
            QTest::addRow("audition %s", label)
                << QStringLiteral("audition") << QString::fromUtf8(label);
        }
    }
    // Inside the label, away from its text, the colour is that of the box
    // just beside it: no lighter or darker rectangle behind the text.
    void labelsBlendWithTheirBox() {
        QFETCH(QString, window);
        QFETCH(QString, label);
        QWidget* content = m_windows->content(window);
        QWidget* widget = content->findChild<QWidget*>(label);
        QVERIFY(widget != nullptr);
        QVERIFY(qobject_cast<QGroupBox*>(widget->parentWidget()) != nullptr);
        const QImage image = render(content, 1.0);
        const QRect place(widget->mapTo(content, QPoint(0, 0)), widget->size());
        const int y = place.bottom() - 1;
        const QRgb inside = image.pixel(place.right() - 1, y);
        const QRgb beside = image.pixel(place.right() + 1, y);
        QCOMPARE(QColor(inside), QColor(beside));
    }
};

QTEST_MAIN(WindowLookTest)
#include "tst_window_look.moc"
