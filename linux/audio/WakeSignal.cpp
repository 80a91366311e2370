/*
 * Wraps a nonblocking eventfd: wake adds one to its counter, making it readable, and clear reads
 * the whole count back to zero, so several wakes before a clear collapse into one.
 */
#include "linux/audio/WakeSignal.h"

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace kestrava {

WakeSignal::WakeSignal() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (m_fd < 0) {
        throw std::system_error(errno, std::system_category(), "eventfd");
    }
}

WakeSignal::~WakeSignal() {
    ::close(m_fd);
}

void WakeSignal::wake() noexcept {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_fd, &one, sizeof one);
}

void WakeSignal::clear() noexcept {
    std::uint64_t count = 0;
    // With no wake pending, the read fails at once instead of blocking the player thread.
    [[maybe_unused]] const auto got = ::read(m_fd, &count, sizeof count);
}

} // namespace kestrava
