/*
 * Holds the program's single shutdown list of function pointers, each kept at most once, and runs
 * them once in registration order.
 */
#include "windows/app/ShutdownList.h"

#include <algorithm>
#include <utility>

namespace kestrava {

void ShutdownList::add(ShutdownCallback callback) {
    if (std::find(m_callbacks.begin(), m_callbacks.end(), callback) == m_callbacks.end()) {
        m_callbacks.push_back(callback);
    }
}

void ShutdownList::run() {
    // The list is taken out before any call, so a callback registered during the run waits for a
    // later run.
    for (ShutdownCallback callback : std::exchange(m_callbacks, {})) {
        callback();
    }
}

void ShutdownList::clear() {
    m_callbacks.clear();
}

ShutdownList& shutdownList() {
    static ShutdownList list;
    return list;
}

void registerShutdownCallback(ShutdownCallback callback) {
    shutdownList().add(callback);
}

} // namespace kestrava
