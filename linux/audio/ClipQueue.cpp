/*
 * Carries clip requests from the caller threads to the player thread. push appends a request under
 * the mutex and writes to the eventfd, and take empties the eventfd and moves out every request
 * together with the cut mark and the closing flag. The player reports back through ended, cutDone
 * and closed, each of which wakes any cutAll that is waiting.
 */
#include "linux/audio/ClipQueue.h"

#include <algorithm>
#include <cerrno>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace kestrava {

// EFD_NONBLOCK lets take's read return at once when nothing was written, and one read clears any
// number of writes.
ClipQueue::ClipQueue() : wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (wakeFd_ < 0) {
        throw std::system_error(errno, std::system_category(), "eventfd");
    }
}

ClipQueue::~ClipQueue() {
    ::close(wakeFd_);
}

void ClipQueue::wake() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
}

void ClipQueue::push(ClipFormat format, std::vector<std::byte> samples,
                     std::chrono::milliseconds startDeadline) {
    std::list<ClipRequest> node;
    node.push_back(ClipRequest{.serial = 0,
                               .requested = std::chrono::steady_clock::now(),
                               .startDeadline = startDeadline,
                               .format = format,
                               .samples = std::move(samples)});
    {
        const std::lock_guard lock(mutex_);
        if (closing_ || closed_ || live_ >= liveBound) {
            return; // the node is freed after the lock is let go
        }
        // Serials start at 1 and rise by one for each accepted push, so rejected pushes leave no
        // gaps.
        node.front().serial = ++lastSerial_;
        ++live_;
        requests_.splice(requests_.end(), node);
    }
    wake();
}

void ClipQueue::cutAll() {
    std::unique_lock lock(mutex_);
    if (live_ == 0 || closed_) {
        return;
    }
    // For example, after accepted pushes 1 to 5 the ticket is 5, and the call returns once cutDone
    // reports at least 5.
    const std::uint64_t ticket = lastSerial_;
    cutUpTo_ = ticket;
    wake();
    // Checking closed_ means a player thread that has stopped never leaves the caller waiting
    // forever.
    changed_.wait(lock, [&] { return cutDone_ >= ticket || closed_; });
}

void ClipQueue::close() {
    const std::lock_guard lock(mutex_);
    closing_ = true;
    wake();
}

std::size_t ClipQueue::liveCount() {
    const std::lock_guard lock(mutex_);
    return live_;
}

ClipQueue::Intake ClipQueue::take() {
    std::uint64_t count = 0;
    // The read comes before the lock, so a push made after it writes the eventfd again and costs
    // at most one extra take, which may be empty.
    [[maybe_unused]] const auto got = ::read(wakeFd_, &count, sizeof count);
    Intake intake;
    const std::lock_guard lock(mutex_);
    intake.requests.splice(intake.requests.end(), requests_);
    intake.cutUpTo = cutUpTo_;
    intake.closing = closing_;
    return intake;
}

void ClipQueue::ended(std::size_t count) {
    if (count == 0) {
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        live_ -= count;
    }
    changed_.notify_all();
}

void ClipQueue::cutDone(std::uint64_t upTo) {
    {
        const std::lock_guard lock(mutex_);
        // max keeps the mark from moving backwards if reports arrive out of order.
        cutDone_ = std::max(cutDone_, upTo);
    }
    changed_.notify_all();
}

void ClipQueue::closed() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

} // namespace kestrava
