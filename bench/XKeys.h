#pragma once

#include <chrono>
#include <string>

// Presses keys through the X server's test extension from this process, so
// the moment of the press is known on the steady clock the recording uses;
// an xdotool process would add its own start-up before the press.
class XKeys {
public:
    using Clock = std::chrono::steady_clock;

    XKeys();
    ~XKeys();
    XKeys(const XKeys&) = delete;
    XKeys& operator=(const XKeys&) = delete;

    // False when no display could be opened or the server lacks the extension.
    bool usable() const;
    // Presses and releases the key named by its keysym ("Down", "space",
    // "Tab") and returns when the press was sent; the call returns once the
    // server has taken both events.
    Clock::time_point press(const std::string& keysym);

private:
    void* display_ = nullptr;
    bool extension_ = false;
};
