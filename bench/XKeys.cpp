/*
 * Opens the default X display for the object's lifetime and notes whether its server has the test
 * extension, which usable() reports. press() turns a keysym name into a keycode, stamps the clock
 * and sends a fake press and release.
 */
#include "bench/XKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

Display* asDisplay(void* display) {
    return static_cast<Display*>(display);
}

} // namespace

XKeys::XKeys() : display_(XOpenDisplay(nullptr)) {
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // Short-circuit: the extension is only queried when a display opened.
    extension_ = display_ != nullptr &&
                 XTestQueryExtension(asDisplay(display_), &event, &error, &major, &minor);
}

XKeys::~XKeys() {
    if (display_ != nullptr) {
        XCloseDisplay(asDisplay(display_));
    }
}

bool XKeys::usable() const {
    return extension_;
}

XKeys::Clock::time_point XKeys::press(const std::string& keysym) {
    Display* display = asDisplay(display_);
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysym.c_str()));
    // Stamped before either event is sent, so the time marks the request.
    const auto pressed = Clock::now();
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    // Waits until the server has processed both events.
    XSync(display, False);
    return pressed;
}
