/*
 * Passes clip requests from caller threads to one player thread under a single slim lock: work_
 * wakes the player, and changed_ wakes whoever waits for a cut or the close. Serials rise with
 * each accepted push, so a cut is one number, and the player confirms it through cutDone. Requests
 * and sample buffers cycle through spare pools capped at liveBound, so steady playing reuses
 * memory. closed() is the player's last call: after it push refuses and every wait returns.
 */
#include "windows/audio/ClipHandOver.h"

#include <algorithm>
#include <mutex>

namespace kestrava {

template <typename Done> bool ClipHandOver::waitUntil(std::chrono::milliseconds limit, Done done) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // Rounded up, so 0.4 ms left sleeps 1 ms instead of truncating to 0 and giving up early.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        // Returns on a wake, a timeout or spuriously; the loop checks done and the time left
        // again.
        SleepConditionVariableSRW(&changed_, lock_.native(), static_cast<DWORD>(left.count()), 0);
    }
    return true;
}

void ClipHandOver::makeSpares() {
    if (sparesMade_) {
        return;
    }
    // Allocated before the lock is taken, so no caller waits on these allocations.
    std::list<ClipRequest> made(liveBound);
    for (ClipRequest& request : made) {
        // Filled, so that its pages are committed and written now, then
        // emptied, keeping its room.
        request.samples.resize(sampleCapacity_);
        request.samples.clear();
    }
    const std::lock_guard lock(lock_);
    keepSpare(made);
    sparesMade_ = true;
}

void ClipHandOver::push(const ClipFormat& format, std::span<const std::byte> samples,
                        std::chrono::milliseconds startDeadline) {
    const auto requested = std::chrono::steady_clock::now();
    std::list<ClipRequest> request;
    std::vector<std::byte> copy;
    {
        const std::lock_guard lock(lock_);
        // Checked before any copying: with 16 clips live, a push returns at once.
        if (closing_ || closed_ || live_ >= liveBound) {
            return;
        }
        if (!spareRequests_.empty()) {
            // Moves a spare node across without allocating.
            request.splice(request.end(), spareRequests_, spareRequests_.begin());
        }
        if (!spareSamples_.empty()) {
            copy = std::move(spareSamples_.back());
            spareSamples_.pop_back();
        }
    }
    if (request.empty()) {
        request.emplace_back();
    }
    // Reuses the spare buffer's room when the samples fit in it.
    copy.assign(samples.begin(), samples.end());
    ClipRequest& asked = request.front();
    asked.requested = requested;
    asked.startDeadline = startDeadline;
    asked.format = format;
    asked.samples = std::move(copy);
    {
        const std::lock_guard lock(lock_);
        // Checked again because the lock was let go for the copy, and a close or other pushes may
        // have come meanwhile.
        if (closing_ || closed_ || live_ >= liveBound) {
            keepSpare(request);
            return; // what was not kept is freed after the lock is let go
        }
        // Serials are given under the lock in the order requests enter requests_, so a cut up to a
        // serial covers a prefix of them.
        asked.serial = ++lastSerial_;
        ++live_;
        requests_.splice(requests_.end(), request);
    }
    WakeConditionVariable(&work_);
}

void ClipHandOver::cutAll() {
    std::unique_lock lock(lock_);
    if (live_ == 0 || closed_) {
        return;
    }
    // Every push accepted so far has a serial at most this, so waiting for cutDone_ to reach it
    // covers them all.
    const std::uint64_t ticket = lastSerial_;
    cutUpTo_ = ticket;
    WakeConditionVariable(&work_);
    waitUntil(cutWaitLimit, [&] { return cutDone_ >= ticket || closed_; });
}

void ClipHandOver::close() {
    {
        const std::lock_guard lock(lock_);
        closing_ = true;
    }
    WakeConditionVariable(&work_);
}

bool ClipHandOver::waitUntilClosed(std::chrono::milliseconds limit) {
    const std::lock_guard lock(lock_);
    return waitUntil(limit, [&] { return closed_; });
}

std::size_t ClipHandOver::liveCount() {
    const std::lock_guard lock(lock_);
    return live_;
}

bool ClipHandOver::workPending() const {
    // A cut is pending while the player has not confirmed the latest ticket, as with cutUpTo_ 7
    // and cutDone_ 5.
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
    // Splicing takes the whole queue without allocating while the lock is held.
    intake.requests.splice(intake.requests.end(), requests_);
    intake.cutUpTo = cutUpTo_;
    intake.closing = closing_;
    return intake;
}

bool ClipHandOver::isCut(std::uint64_t serial) {
    const std::lock_guard lock(lock_);
    return serial <= cutUpTo_ || closing_;
}

void ClipHandOver::taken(std::list<ClipRequest> requests, std::size_t dropped) noexcept {
    {
        const std::lock_guard lock(lock_);
        // Dropped requests never became playbacks, so they leave the live count here; the played
        // ones leave it in ended.
        live_ -= dropped;
        keepSpare(requests);
    }
    if (dropped > 0) {
        WakeAllConditionVariable(&changed_);
    }
}

void ClipHandOver::ended(std::vector<std::byte> samples) noexcept {
    {
        const std::lock_guard lock(lock_);
        --live_;
        keepSpare(samples);
    }
    WakeAllConditionVariable(&changed_);
}

void ClipHandOver::keepSpare(std::list<ClipRequest>& requests) noexcept {
    for (ClipRequest& request : requests) {
        keepSpare(request.samples);
    }
    while (!requests.empty() && spareRequests_.size() < liveBound) {
        spareRequests_.splice(spareRequests_.end(), requests, requests.begin());
    }
}

void ClipHandOver::keepSpare(std::vector<std::byte>& samples) noexcept {
    // Room for liveBound was reserved at the start: this never allocates.
    if (samples.capacity() > 0 && spareSamples_.size() < liveBound) {
        spareSamples_.push_back(std::move(samples));
    }
}

void ClipHandOver::cutDone(std::uint64_t upTo) {
    {
        const std::lock_guard lock(lock_);
        // cutDone_ never goes back, so a confirmed ticket stays confirmed.
        cutDone_ = std::max(cutDone_, upTo);
    }
    WakeAllConditionVariable(&changed_);
}

void ClipHandOver::closed() {
    std::list<ClipRequest> dropped;
    {
        const std::lock_guard lock(lock_);
        closed_ = true;
        // Spliced out so the requests are freed at the end of this function, after the lock is let
        // go.
        dropped.splice(dropped.end(), requests_);
        live_ = 0;
    }
    WakeAllConditionVariable(&changed_);
}

} // namespace kestrava
