#include "linux/app/PlayerFailureRelay.h"

#include "audio/ClipPlayerStart.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <cstdint>
#include <exception>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kestrava {

namespace {

// Everything the player thread touches is made before the player exists:
// handing a failure over allocates nothing, since memory is what has run
// out. The player stops at its first failure, so there is at most one.
int wakeFd = -1;
std::exception_ptr relayedFailure;
std::atomic<bool> failureRelayed{false};

void relay(std::exception_ptr failure) noexcept {
    if (failureRelayed.load(std::memory_order_relaxed)) {
        return;
    }
    relayedFailure = failure;
    failureRelayed.store(true, std::memory_order_release);
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wakeFd, &one, sizeof one);
}

} // namespace

void startClipPlayerWithFailureRelay() {
    wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd >= 0) {
        auto* notifier =
            new QSocketNotifier(wakeFd, QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
            if (failureRelayed.load(std::memory_order_acquire)) {
                notifier->setEnabled(false);
                std::rethrow_exception(relayedFailure);
            }
        });
    }
    startClipPlayer(wakeFd >= 0 ? relay : nullptr);
}

} // namespace kestrava
