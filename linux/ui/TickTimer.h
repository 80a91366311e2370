#pragma once

#include "exam/TickSchedule.h"

#include <QObject>
#include <QSocketNotifier>
#include <cstdint>

namespace kestrava {

// A periodic tick for a window: emits `ticked` at start + k × period on the
// monotonic clock, the start being the moment the period was set. A timerfd
// set to each due time in turn wakes the thread's event loop, whichever loop
// runs there, the nested loops of message boxes and modal windows included.
// The due times are absolute: a tick that comes late, or a process stopped
// for a while, does not move the ones after it. The ticks that fell due while
// the thread was held up come as one tick once it is free again.
// Made, set and destroyed on the window's thread.
class TickTimer : public QObject {
    Q_OBJECT
public:
    explicit TickTimer(QObject* parent);
    ~TickTimer() override;

    // 0 or less stops the tick; the first tick comes one period after this.
    void setPeriod(int milliseconds);

    bool isActive() const { return m_running; }
    // The period last set; meaningful while the tick runs.
    int period() const { return static_cast<int>(m_schedule.periodMilliseconds); }

signals:
    void ticked();

private:
    void wake();
    void arm();

    int m_timer;
    QSocketNotifier m_notifier;
    TickSchedule m_schedule;
    bool m_running = false;
    std::int64_t m_awaited = 1;
};

} // namespace kestrava
