/*
 * Keeps the first failure behind a three-state atomic, so writer and reader never lock.
 */
#include "audio/PlayerFailureHandOff.h"

#include <utility>

namespace kestrava {

bool PlayerFailureHandOff::put(std::exception_ptr failure) noexcept {
    State expected = State::empty;
    // Only the caller that moves empty to writing may store; any later put returns false.
    if (!m_state.compare_exchange_strong(expected, State::writing, std::memory_order_acquire)) {
        return false;
    }
    m_failure = std::move(failure);
    m_state.store(State::ready, std::memory_order_release);
    return true;
}

std::exception_ptr PlayerFailureHandOff::failure() const noexcept {
    if (m_state.load(std::memory_order_acquire) != State::ready) {
        return nullptr;
    }
    return m_failure;
}

} // namespace kestrava
