#pragma once

#include <vector>

namespace kestrava {

using ShutdownCallback = void (*)();

// Callbacks run once, in registration order, by the orderly shut-down.
class ShutdownList {
public:
    // A callback already in the list stays there once.
    void add(ShutdownCallback callback);
    // Runs every callback in registration order and forgets them.
    void run();
    void clear();

private:
    std::vector<ShutdownCallback> m_callbacks;
};

// The program's one list.
ShutdownList& shutdownList();

void registerShutdownCallback(ShutdownCallback callback);

} // namespace kestrava
