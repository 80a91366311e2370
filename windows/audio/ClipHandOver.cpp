#include "windows/audio/ClipHandOver.h"

#include <algorithm>
#include <system_error>

namespace kestrava {

ClipHandOver::ClipHandOver() : wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    if (wake_ == nullptr) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
    }
}

ClipHandOver::~ClipHandOver() {
    CloseHandle(wake_);
}

void ClipHandOver::push(ClipRequest request) {
    std::list<ClipRequest> node;
    node.push_back(std::move(request));
    {
        const std::lock_guard lock(mutex_);
        if (closing_ || closed_ || live_ >= liveBound) {
            return; // the node is freed after the lock is let go
        }
        node.front().serial = ++lastSerial_;
        ++live_;
        requests_.splice(requests_.end(), node);
    }
    SetEvent(wake_);
}

void ClipHandOver::cutAll() {
    std::unique_lock lock(mutex_);
    if (live_ == 0 || closed_) {
        return;
    }
    const std::uint64_t ticket = lastSerial_;
    cutUpTo_ = ticket;
    SetEvent(wake_);
    changed_.wait(lock, [&] { return cutDone_ >= ticket || closed_; });
}

void ClipHandOver::close() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    SetEvent(wake_);
}

bool ClipHandOver::waitUntilClosed(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return closed_; });
}

std::size_t ClipHandOver::liveCount() {
    const std::lock_guard lock(mutex_);
    return live_;
}

ClipHandOver::Intake ClipHandOver::take() {
    Intake intake;
    const std::lock_guard lock(mutex_);
    intake.requests.splice(intake.requests.end(), requests_);
    intake.cutUpTo = cutUpTo_;
    intake.closing = closing_;
    return intake;
}

void ClipHandOver::ended(std::size_t count) {
    if (count == 0) {
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        live_ -= count;
    }
    changed_.notify_all();
}

void ClipHandOver::cutDone(std::uint64_t upTo) {
    {
        const std::lock_guard lock(mutex_);
        cutDone_ = std::max(cutDone_, upTo);
    }
    changed_.notify_all();
}

void ClipHandOver::closed() {
    std::list<ClipRequest> dropped;
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.splice(dropped.end(), requests_);
        live_ = 0;
    }
    changed_.notify_all();
}

} // namespace kestrava
