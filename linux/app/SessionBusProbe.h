#pragma once

#include "linux/app/SessionBusAddress.h"

#include <chrono>
#include <optional>
#include <thread>

namespace kestrava {

// Asks the session bus, on a thread of its own, for the first line of the
// D-Bus handshake, so that a bus that accepts connections and never answers
// is known before anything waits for it. Qt talks to the session bus from
// the user-interface thread (its accessibility bridge) and waits for it
// without end; the program gives such a bus up before Qt first reaches it.
class SessionBusProbe {
public:
    using Clock = std::chrono::steady_clock;

    // Starts asking at once; the question is given up `patience` from now.
    SessionBusProbe(std::optional<BusSocket> socket, std::chrono::milliseconds patience);
    ~SessionBusProbe();
    SessionBusProbe(const SessionBusProbe&) = delete;
    SessionBusProbe& operator=(const SessionBusProbe&) = delete;

    // true when a connection was made and nothing came back within the
    // patience. A bus that answers, refuses, closes the connection or is not
    // there at all does not hold a client up: false. Waits for the answer
    // at most until the patience has run out.
    bool silent();

private:
    std::thread m_thread;
    bool m_silent = false;
};

} // namespace kestrava
