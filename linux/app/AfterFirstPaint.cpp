#include "linux/app/AfterFirstPaint.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

namespace kestrava {

namespace {

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& window, void (*work)()) : QObject(&window), m_work(work) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued, so that it runs once the whole paint pass, the flush
            // to the screen included, has returned to the event loop.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_work();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    void (*m_work)();
};

} // namespace

void runAfterFirstPaint(QWidget& window, void (*work)()) {
    new FirstPaintWatch(window, work);
}

} // namespace kestrava
