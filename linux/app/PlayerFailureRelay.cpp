/*
 * Sets up an eventfd watched by the event loop before the player starts, so that a failure handed
 * off by the player thread is rethrown on the user-interface thread.
 */
#include "linux/app/PlayerFailureRelay.h"

#include "audio/ClipPlayerStart.h"
#include "audio/PlayerFailureHandOff.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdint>
#include <exception>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kestrava {

namespace {

// Made before the player exists: handing a failure over allocates nothing,
// since memory is what has run out.
int wakeFd = -1;
PlayerFailureHandOff handOff;

void relay(std::exception_ptr failure) noexcept {
    // The loop is woken only when the hand-off takes the failure; a failed write is ignored, since
    // nothing here may throw.
    if (handOff.put(failure)) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wakeFd, &one, sizeof one);
    }
}

} // namespace

void startClipPlayerWithFailureRelay() {
    wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd >= 0) {
        auto* notifier =
            new QSocketNotifier(wakeFd, QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
            if (const std::exception_ptr failure = handOff.failure()) {
                // Disabled first, since the counter is never read and would keep the descriptor
                // readable.
                notifier->setEnabled(false);
                std::rethrow_exception(failure);
            }
        });
    }
    // Without an eventfd, the player starts with no relay.
    startClipPlayer(wakeFd >= 0 ? relay : nullptr);
}

} // namespace kestrava
