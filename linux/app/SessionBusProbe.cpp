#include "linux/app/SessionBusProbe.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kestrava {

namespace {

using Clock = SessionBusProbe::Clock;

// Waits for `events` on the socket until the deadline; false if it passed.
bool waitFor(int socket, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd entry{socket, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return true; // the next call on the socket reports what is wrong
        }
    }
}

// The handshake's opening: a nul byte, then the EXTERNAL mechanism with
// the user id as hex-encoded decimal text.
std::string authenticationRequest() {
    std::string request(1, '\0');
    request += "AUTH EXTERNAL ";
    for (const char digit : std::to_string(::getuid())) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(digit));
        request += hex;
    }
    request += "\r\n";
    return request;
}

// Whether the bus at `socket` leaves a client hanging: connected, asked,
// and no reply line, no refusal and no close before the deadline.
bool leavesClientHanging(const BusSocket& socket, const std::string& request,
                         Clock::time_point deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = socket.abstract ? 1 : 0;
    // A path ends in a nul; an abstract name starts with one.
    if (offset + static_cast<std::size_t>(socket.name.size()) + 1 > sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path + offset, socket.name.constData(), socket.name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                               socket.name.size() + (socket.abstract ? 0 : 1));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    bool hanging = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 ||
        errno == EAGAIN || errno == EINPROGRESS) {
        std::size_t sent = 0;
        while (!hanging && sent < request.size()) {
            if (!waitFor(fd, POLLOUT, deadline)) {
                hanging = true;
                break;
            }
            const ssize_t written =
                ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (written < 0 && errno != EAGAIN && errno != EINTR) {
                break; // closed or refused: nothing to wait for
            }
            sent += written > 0 ? static_cast<std::size_t>(written) : 0;
        }
        if (!hanging && sent == request.size()) {
            // Any reply, or the end of the connection, is an answer.
            char reply[64];
            for (;;) {
                if (!waitFor(fd, POLLIN, deadline)) {
                    hanging = true;
                    break;
                }
                const ssize_t got = ::recv(fd, reply, sizeof reply, 0);
                if (got > 0 && std::memchr(reply, '\n', static_cast<std::size_t>(got)) == nullptr) {
                    continue;
                }
                if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
                    continue;
                }
                break;
            }
        }
    }
    ::close(fd);
    return hanging;
}

} // namespace

SessionBusProbe::SessionBusProbe(std::optional<BusSocket> socket,
                                 std::chrono::milliseconds patience) {
    if (!socket) {
        return;
    }
    const Clock::time_point deadline = Clock::now() + patience;
    // The request is made here, so that the thread allocates nothing and
    // has nothing to throw.
    m_thread = std::thread([this, bus = *socket, request = authenticationRequest(), deadline] {
        m_silent = leavesClientHanging(bus, request, deadline);
    });
}

SessionBusProbe::~SessionBusProbe() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool SessionBusProbe::silent() {
    // The thread gives up by the deadline itself.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    return m_silent;
}

} // namespace kestrava
