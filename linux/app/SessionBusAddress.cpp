#include "linux/app/SessionBusAddress.h"

#include <QList>

namespace kestrava {

std::optional<BusSocket> sessionBusSocket(const QByteArray& address,
                                          const QByteArray& runtimeDirectory) {
    if (address.isEmpty()) {
        if (runtimeDirectory.isEmpty()) {
            return std::nullopt;
        }
        return BusSocket{runtimeDirectory + "/bus", false};
    }
    // libdbus tries the entries in order; the first one is where a client
    // normally connects.
    const QByteArray entry = address.split(';').constFirst();
    const qsizetype colon = entry.indexOf(':');
    if (colon < 0 || entry.left(colon) != "unix") {
        return std::nullopt;
    }
    for (const QByteArray& pair : entry.mid(colon + 1).split(',')) {
        const qsizetype equals = pair.indexOf('=');
        const QByteArray key = pair.left(equals);
        if (equals > 0 && (key == "path" || key == "abstract")) {
            // Values escape every byte outside a small safe set as %xx.
            const QByteArray name = QByteArray::fromPercentEncoding(pair.mid(equals + 1));
            if (name.isEmpty()) {
                return std::nullopt;
            }
            return BusSocket{name, key == "abstract"};
        }
    }
    return std::nullopt;
}

} // namespace kestrava
