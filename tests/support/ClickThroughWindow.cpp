/*
 * Simulates user clicks by sending each one to the native handle of the widget's top-level window,
 * so modality and event routing apply as they do for a real click.
 */
#include "tests/support/ClickThroughWindow.h"

#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>

namespace kestrava {

namespace {

void clickAt(QWidget* widget, QPoint point) {
    QWidget* window = widget->window();
    // mapTo turns the widget's local point into coordinates relative to the top-level window.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, point));
}

} // namespace

void clickThroughWindow(QWidget* widget) {
    clickAt(widget, widget->rect().center());
}

void clickIndicator(QRadioButton* radio) {
    QStyleOptionButton option;
    option.initFrom(radio);
    clickAt(
        radio,
        radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio).center());
}

} // namespace kestrava
