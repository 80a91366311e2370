#include "linux/ui/TickTimer.h"

#include <cerrno>
#include <ctime>
#include <sys/timerfd.h>
#include <system_error>
#include <unistd.h>

namespace kestrava {

namespace {

constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;

std::int64_t monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * nanosecondsPerSecond + now.tv_nsec;
}

int newTimer() {
    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timer < 0) {
        throw std::system_error(errno, std::generic_category(), "timerfd_create");
    }
    return timer;
}

} // namespace

TickTimer::TickTimer(QObject* parent)
    : QObject(parent), m_timer(newTimer()), m_notifier(m_timer, QSocketNotifier::Read, this) {
    connect(&m_notifier, &QSocketNotifier::activated, this, &TickTimer::wake);
}

TickTimer::~TickTimer() {
    m_notifier.setEnabled(false);
    close(m_timer);
}

void TickTimer::setPeriod(int milliseconds) {
    m_running = milliseconds > 0;
    if (m_running) {
        m_schedule = TickSchedule{monotonicNow(), milliseconds, nanosecondsPerSecond};
        m_awaited = 1;
    }
    arm();
}

void TickTimer::wake() {
    std::uint64_t expirations = 0;
    // Nothing to read: the timer was set again or stopped after it expired
    // and before the event loop came here.
    if (read(m_timer, &expirations, sizeof expirations) != sizeof expirations) {
        return;
    }
    const TickWake wake = tickWake(m_schedule, m_awaited, monotonicNow());
    m_awaited = wake.awaited;
    // Set before the tick is delivered: its handler may set the period
    // again or stop the tick, and that has the last word.
    arm();
    if (wake.deliver) {
        emit ticked();
    }
}

void TickTimer::arm() {
    // An all-zero setting disarms the timer.
    itimerspec setting{};
    if (m_running) {
        const std::int64_t due = tickDueTime(m_schedule, m_awaited);
        setting.it_value.tv_sec = static_cast<time_t>(due / nanosecondsPerSecond);
        setting.it_value.tv_nsec = static_cast<long>(due % nanosecondsPerSecond);
    }
    timerfd_settime(m_timer, TFD_TIMER_ABSTIME, &setting, nullptr);
}

} // namespace kestrava
