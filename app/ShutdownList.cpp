#include "app/ShutdownList.h"

#include <algorithm>

namespace kestrava {

void ShutdownList::add(ShutdownCallback callback) {
    if (std::find(m_callbacks.begin(), m_callbacks.end(), callback) == m_callbacks.end()) {
        m_callbacks.push_back(callback);
    }
}

void ShutdownList::run() {
    // Taken out first so that a callback cannot run twice, even if it ends
    // up back here.
    const std::vector<ShutdownCallback> callbacks = std::move(m_callbacks);
    m_callbacks.clear();
    for (ShutdownCallback callback : callbacks) {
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
