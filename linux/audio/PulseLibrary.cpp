#include "linux/audio/PulseLibrary.h"

#include <dlfcn.h>

namespace kestrava {

namespace {

const PulseLibrary* openPulseLibrary() {
    // Never closed: the player thread may use it up to the end of the
    // process. Lazily bound: of the codec libraries libpulse brings with it
    // the player calls nothing, and binding all their functions at once
    // costs a fifth of the load.
    void* handle = ::dlopen("libpulse.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
        return nullptr;
    }
    static PulseLibrary library;
    bool complete = true;
#define KESTRAVA_PULSE_FIND(name)                                                                  \
    library.name = reinterpret_cast<decltype(library.name)>(::dlsym(handle, #name));               \
    complete = complete && library.name != nullptr;
    KESTRAVA_PULSE_FUNCTIONS(KESTRAVA_PULSE_FIND)
#undef KESTRAVA_PULSE_FIND
    return complete ? &library : nullptr;
}

} // namespace

const PulseLibrary* pulseLibrary() {
    static const PulseLibrary* const library = openPulseLibrary();
    return library;
}

} // namespace kestrava
