#pragma once

#include "linux/app/SessionBusAddress.h"

#include <atomic>
#include <thread>

namespace kestrava::test {

enum class StandIn { NeverAnswers, AnswersHandshake, ClosesAtOnce, NothingListening };

// A session bus on a unix socket that takes connections and behaves as
// told with the first one: never answers (the connection waits in the
// backlog, unread), answers the first line of the handshake and then keeps
// the connection open, or closes it at once. Nothing listens at all with
// NothingListening. Its accepting thread ends when the stand-in goes.
class StandInBus {
public:
    StandInBus(const BusSocket& socket, StandIn behaviour);
    ~StandInBus();
    StandInBus(const StandInBus&) = delete;
    StandInBus& operator=(const StandInBus&) = delete;

private:
    int m_listener = -1;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace kestrava::test
