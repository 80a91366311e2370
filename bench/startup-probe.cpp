// Preloaded into a Qt program by bench/startup: once the program's first
// paint has been delivered, writes the monotonic clock and the processor
// time the process has used so far (all its threads), both in nanoseconds,
// to the file named by KESTRAVA_PROBE_OUT and asks the program to quit
// normally.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long nanoseconds(const timespec& time) {
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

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
                timespec used{};
                clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
                if (const char* path = std::getenv("KESTRAVA_PROBE_OUT")) {
                    if (std::FILE* out = std::fopen(path, "w")) {
                        std::fprintf(out, "%lld %lld\n", nanoseconds(now), nanoseconds(used));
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
