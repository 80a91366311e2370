#include "linux/app/PlayerFailureWake.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace kestrava {

namespace {

// Made before the player exists: waking allocates nothing, since memory is
// usually what has run out.
int wakeFd = -1;

} // namespace

void makePlayerFailureWake(void (*onWoken)()) {
    wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
    auto* notifier =
        new QSocketNotifier(wakeFd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onWoken] {
        // Read first: a failure left behind the box must not wake the loop
        // again and again.
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(wakeFd, &count, sizeof count);
        onWoken();
    });
}

void wakeForPlayerFailure() noexcept {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wakeFd, &one, sizeof one);
}

} // namespace kestrava
