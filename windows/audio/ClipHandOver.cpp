#include "windows/audio/ClipHandOver.h"

#include <algorithm>
#include <mutex>

namespace kestrava {

void ClipHandOver::push(ClipRequest request) {
    std::list<ClipRequest> node;
    node.push_back(std::move(request));
    {
        const std::lock_guard lock(lock_);
        if (closing_ || closed_ || live_ >= liveBound) {
            return; // the node is freed after the lock is let go
        }
        node.front().serial = ++lastSerial_;
        ++live_;
        requests_.splice(requests_.end(), node);
    }
    WakeConditionVariable(&work_);
}

void ClipHandOver::cutAll() {
    std::unique_lock lock(lock_);
    if (live_ == 0 || closed_) {
        return;
    }
    const std::uint64_t ticket = lastSerial_;
    cutUpTo_ = ticket;
    WakeConditionVariable(&work_);
    while (cutDone_ < ticket && !closed_) {
        SleepConditionVariableSRW(&changed_, lock_.native(), INFINITE, 0);
    }
}

void ClipHandOver::close() {
    {
        const std::lock_guard lock(lock_);
        closing_ = true;
    }
    WakeConditionVariable(&work_);
}

std::size_t ClipHandOver::liveCount() {
    const std::lock_guard lock(lock_);
    return live_;
}

bool ClipHandOver::workPending() const {
    return !requests_.empty() || cutUpTo_ > cutDone_ || closing_;
}

bool ClipHandOver::waitForWork(DWORD milliseconds) {
    const std::lock_guard lock(lock_);
    if (!workPending()) {
        // A wake that comes early, or none before the time is up, is answered
        // by the check below: the player looks at its clips and waits again.
        SleepConditionVariableSRW(&work_, lock_.native(), milliseconds, 0);
    }
    return workPending();
}

ClipHandOver::Intake ClipHandOver::take() {
    Intake intake;
    const std::lock_guard lock(lock_);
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
        const std::lock_guard lock(lock_);
        live_ -= count;
    }
    WakeAllConditionVariable(&changed_);
}

void ClipHandOver::cutDone(std::uint64_t upTo) {
    {
        const std::lock_guard lock(lock_);
        cutDone_ = std::max(cutDone_, upTo);
    }
    WakeAllConditionVariable(&changed_);
}

void ClipHandOver::closed() {
    std::list<ClipRequest> dropped;
    {
        const std::lock_guard lock(lock_);
        closed_ = true;
        dropped.splice(dropped.end(), requests_);
        live_ = 0;
    }
    WakeAllConditionVariable(&changed_);
}

} // namespace kestrava
