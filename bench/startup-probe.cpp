// Preloaded into a Qt program by bench/startup: once the program's first
// paint has been delivered, writes the monotonic clock in nanoseconds to the
// file named by KESTRAVA_PROBE_OUT and asks the program to quit normally.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

class FirstPaintProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && event->type() == QEvent::Paint) {
            m_seen = true;
            // Runs once the whole paint pass, the flush to the screen
            // included, has returned to the event loop.
            QTimer::singleShot(0, this, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                if (const char* path = std::getenv("KESTRAVA_PROBE_OUT")) {
                    if (std::FILE* out = std::fopen(path, "w")) {
                        std::fprintf(out, "%lld\n",
                                     static_cast<long long>(now.tv_sec) * 1000000000LL +
                                         now.tv_nsec);
                        std::fclose(out);
                    }
                }
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

void installProbe() {
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new FirstPaintProbe(application));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
