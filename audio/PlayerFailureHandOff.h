#pragma once

#include <atomic>
#include <exception>

namespace kestrava {

// Carries a failure of the player thread over to the user-interface thread,
// where it ends the program like a failure of the window's own. Only the
// first failure is kept: the player stops at it, and a later one from
// elsewhere says nothing the first has not. Neither side allocates or
// waits, since the failure is usually memory that has run out.
class PlayerFailureHandOff {
public:
    // On the thread that failed; true for the first failure, whose thread
    // then wakes the user-interface thread.
    bool put(std::exception_ptr failure) noexcept;
    // On the user-interface thread; null while no failure has been put.
    std::exception_ptr failure() const noexcept;

private:
    enum class State { empty, writing, ready };
    std::atomic<State> m_state{State::empty};
    std::exception_ptr m_failure;
};

} // namespace kestrava
