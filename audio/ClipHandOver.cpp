#include "audio/ClipHandOver.h"

#include <algorithm>

namespace kestrava {

ClipHandOver::ClipHandOver(std::size_t sampleCapacity, PlayerWake& wake)
    : m_wake(wake), m_sampleCapacity(sampleCapacity) {
    m_spareSamples.reserve(liveBound);
}

void ClipHandOver::makeSpares() {
    if (m_sparesMade) {
        return;
    }
    std::list<ClipRequest> made(liveBound);
    for (ClipRequest& request : made) {
        // Filled, so that its pages are committed and written now, then
        // emptied, keeping its room.
        request.samples.resize(m_sampleCapacity);
        request.samples.clear();
    }
    const std::lock_guard lock(m_mutex);
    keepSpare(made);
    m_sparesMade = true;
}

void ClipHandOver::push(const ClipFormat& format, std::span<const std::byte> samples,
                        std::chrono::milliseconds startDeadline) {
    const auto requested = std::chrono::steady_clock::now();
    std::list<ClipRequest> request;
    std::vector<std::byte> copy;
    {
        const std::lock_guard lock(m_mutex);
        if (refuses()) {
            return;
        }
        if (!m_spareRequests.empty()) {
            request.splice(request.end(), m_spareRequests, m_spareRequests.begin());
        }
        // A spare request may still hold the buffer of a clip dropped
        // while every spare buffer was in: that one is used, so that no
        // buffer is freed here either.
        const bool requestHasBuffer =
            !request.empty() && request.front().samples.capacity() >= m_sampleCapacity;
        if (!requestHasBuffer && !m_spareSamples.empty()) {
            copy = std::move(m_spareSamples.back());
            m_spareSamples.pop_back();
        }
    }
    if (request.empty()) {
        request.emplace_back();
    }
    ClipRequest& asked = request.front();
    if (copy.capacity() == 0) {
        copy = std::move(asked.samples);
    }
    // Every buffer gets a spare's room, even one made before the spares:
    // it becomes a spare when its clip ends, and the next push, whatever
    // its clip, must find room in it.
    copy.reserve(std::max(m_sampleCapacity, samples.size()));
    copy.assign(samples.begin(), samples.end());
    asked.requested = requested;
    asked.startDeadline = startDeadline;
    asked.format = format;
    asked.samples = std::move(copy);
    {
        const std::lock_guard lock(m_mutex);
        if (refuses()) {
            keepSpare(request);
            return; // what was not kept is freed after the lock is let go
        }
        asked.serial = ++m_lastSerial;
        ++m_live;
        m_requests.splice(m_requests.end(), request);
    }
    m_wake.wake();
}

void ClipHandOver::cutAll() {
    std::unique_lock lock(m_mutex);
    if (m_live == 0 || m_closed) {
        return;
    }
    const std::uint64_t ticket = m_lastSerial;
    m_cutUpTo = ticket;
    lock.unlock();
    m_wake.wake();
    lock.lock();
    m_changed.wait_for(lock, cutWaitLimit, [&] { return m_cutDone >= ticket || m_closed; });
}

void ClipHandOver::close() {
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_wake.wake();
}

bool ClipHandOver::waitUntilClosed(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] { return m_closed; });
}

std::size_t ClipHandOver::liveCount() {
    const std::lock_guard lock(m_mutex);
    return m_live;
}

ClipHandOver::Intake ClipHandOver::take() {
    Intake intake;
    const std::lock_guard lock(m_mutex);
    intake.requests.splice(intake.requests.end(), m_requests);
    intake.cutUpTo = m_cutUpTo;
    intake.closing = m_closing;
    return intake;
}

bool ClipHandOver::isCut(std::uint64_t serial) {
    const std::lock_guard lock(m_mutex);
    return serial <= m_cutUpTo || m_closing;
}

void ClipHandOver::taken(std::list<ClipRequest> requests, std::size_t dropped) noexcept {
    {
        const std::lock_guard lock(m_mutex);
        m_live -= dropped;
        keepSpare(requests);
    }
    if (dropped > 0) {
        m_changed.notify_all();
    }
}

void ClipHandOver::ended(std::vector<std::byte> samples) noexcept {
    {
        const std::lock_guard lock(m_mutex);
        --m_live;
        keepSpare(samples);
    }
    m_changed.notify_all();
}

void ClipHandOver::keepSpare(std::list<ClipRequest>& requests) noexcept {
    for (ClipRequest& request : requests) {
        keepSpare(request.samples);
    }
    while (!requests.empty() && m_spareRequests.size() < liveBound) {
        m_spareRequests.splice(m_spareRequests.end(), requests, requests.begin());
    }
}

void ClipHandOver::keepSpare(std::vector<std::byte>& samples) noexcept {
    // Room for liveBound was reserved at the start: this never allocates.
    if (samples.capacity() >= m_sampleCapacity && m_spareSamples.size() < liveBound) {
        m_spareSamples.push_back(std::move(samples));
    }
}

void ClipHandOver::cutDone(std::uint64_t upTo) {
    {
        const std::lock_guard lock(m_mutex);
        m_cutDone = std::max(m_cutDone, upTo);
    }
    m_changed.notify_all();
}

void ClipHandOver::closed() {
    std::list<ClipRequest> dropped;
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        dropped.splice(dropped.end(), m_requests);
        m_live = 0;
    }
    m_changed.notify_all();
}

} // namespace kestrava
