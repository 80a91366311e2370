/*
 * Stands in for a session bus on the socket a BusSocket names. Unless nothing is to listen, the
 * constructor binds and listens, and for the behaviours that answer or close, one thread accepts a
 * single connection and acts on it. The destructor sets m_stopping and shuts the listener down to
 * wake that thread, then joins it and closes the listener.
 */
#include "tests/support/StandInBus.h"

#include <QThread>
#include <QtGlobal>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kestrava::test {

StandInBus::StandInBus(const BusSocket& socket, StandIn behaviour) {
    if (behaviour == StandIn::NothingListening) {
        return;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = socket.abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, socket.name.constData(), socket.name.size());
    // An abstract name starts with a zero byte and its length is exact. A path name counts one
    // more byte for its terminator, which the zeroed address already holds.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                               socket.name.size() + (socket.abstract ? 0 : 1));
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::listen(m_listener, 8) != 0) {
        // qFatal ends the test run, so no test goes on without the listener.
        qFatal("the stand-in bus could not listen: %s", std::strerror(errno));
    }
    if (behaviour == StandIn::NeverAnswers) {
        return;
    }
    m_thread = std::thread([this, behaviour] {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0) {
            return;
        }
        // ClosesAtOnce skips this block and closes the accepted connection straight away.
        if (behaviour == StandIn::AnswersHandshake) {
            char request[256];
            std::size_t got = 0;
            // Reads until a newline arrives, the peer closes or the 256 bytes fill up; only a
            // newline sends the reply.
            while (got < sizeof request) {
                const ssize_t n = ::recv(client, request + got, sizeof request - got, 0);
                if (n <= 0) {
                    break;
                }
                got += static_cast<std::size_t>(n);
                if (std::memchr(request, '\n', got) != nullptr) {
                    const char reply[] = "OK 0123456789abcdef0123456789abcdef\r\n";
                    (void)::send(client, reply, sizeof reply - 1, MSG_NOSIGNAL);
                    break;
                }
            }
            // Held open: a client is to stop at the reply, not at a close.
            while (!m_stopping) {
                QThread::msleep(10);
            }
        }
        ::close(client);
    });
}

StandInBus::~StandInBus() {
    m_stopping = true;
    if (m_listener >= 0) {
        // Wakes the accepting thread.
        ::shutdown(m_listener, SHUT_RDWR);
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_listener >= 0) {
        ::close(m_listener);
    }
}

} // namespace kestrava::test
