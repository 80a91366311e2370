// Preloaded into the program by bench/audition-paint.sh: for each opening of
// the audition window, the time from the mouse release in the program menu
// that chose 试听效果 to the end of the window's first paint pass, appended
// in milliseconds to the file named by KESTRAVA_PROBE_OUT.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

class AuditionPaintProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QMenu*>(watched)) {
            m_click.start();
        } else if (event->type() == QEvent::Paint && m_click.isValid()) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr &&
                qstrcmp(widget->window()->metaObject()->className(), "kestrava::AuditionWindow") ==
                    0) {
                const QElapsedTimer click = m_click;
                m_click.invalidate();
                // Once the whole paint pass, the flush included, has returned.
                QTimer::singleShot(0, this, [click] {
                    if (std::FILE* out = std::fopen(std::getenv("KESTRAVA_PROBE_OUT"), "a")) {
                        std::fprintf(out, "%.2f\n", click.nsecsElapsed() / 1e6);
                        std::fclose(out);
                    }
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer m_click;
};

void installProbe() {
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new AuditionPaintProbe(application));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
