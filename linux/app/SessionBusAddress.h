#pragma once

#include <QByteArray>
#include <optional>

namespace kestrava {

// A unix socket a D-Bus client connects to: a file path, or a name in the
// abstract namespace.
struct BusSocket {
    QByteArray name;
    bool abstract = false;

    bool operator==(const BusSocket&) const = default;
};

// The socket a client reaches the session bus on, as libdbus finds it: the
// first entry of DBUS_SESSION_BUS_ADDRESS (`address`, entries separated by
// ';'), when that is a unix socket given by path= or abstract=, its value
// unescaped; with no address, $XDG_RUNTIME_DIR/bus. Nothing for any other
// transport, or where neither variable says.
std::optional<BusSocket> sessionBusSocket(const QByteArray& address,
                                          const QByteArray& runtimeDirectory);

} // namespace kestrava
