#pragma once

namespace kestrava {

// How the player thread is woken when a clip, a cut or the close has been
// handed over: each program waits for its sound in its own way (a file
// descriptor in a poll loop, a condition variable), and the hand-over only
// says that there is something to take. Called by any thread, with no lock
// of the hand-over held; it must neither allocate nor throw.
class PlayerWake {
public:
    // Each wake is bound to the one thread it wakes and the resource it
    // sleeps on: never copied.
    PlayerWake(const PlayerWake&) = delete;
    PlayerWake& operator=(const PlayerWake&) = delete;

    virtual void wake() noexcept = 0;

protected:
    PlayerWake() = default;
    ~PlayerWake() = default;
};

} // namespace kestrava
