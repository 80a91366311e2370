#include "AllocationFaults.h"

#include <cstring>
#include <dlfcn.h>
#include <sys/prctl.h>

namespace allocation_faults {

namespace {

enum class Fault { None, Next, AfterSize, Every };

// Trivial thread-locals: reading them allocates nothing.
thread_local Fault armed = Fault::None;
thread_local std::size_t armedSize = 0;
thread_local std::size_t firstFailed = 0;

// The fault armed for a thread by its name. The name is read with prctl,
// which allocates nothing.
// Plain values behind the atomic built-ins: malloc reads them before
// AddressSanitizer is set up, and std::atomic's members are instrumented
// functions in an unoptimised build.
char armedThread[16] = {};
bool threadArmed = false;
// Whether the armed request is only recorded, not failed.
bool recordOnly = false;
std::size_t threadFailed = 0;
std::size_t threadRecorded = 0;

// Called by malloc, also before AddressSanitizer is set up: not
// instrumented, since its buffer on the stack would need the shadow memory.
__attribute__((no_sanitize("address", "undefined"))) bool failsOnThisThread(std::size_t bytes) {
    if (!__atomic_load_n(&threadArmed, __ATOMIC_ACQUIRE)) {
        return false;
    }
    char name[16] = {};
    ::prctl(PR_GET_NAME, name);
    if (std::strcmp(name, armedThread) != 0 ||
        !__atomic_exchange_n(&threadArmed, false, __ATOMIC_ACQ_REL)) {
        return false;
    }
    if (__atomic_load_n(&recordOnly, __ATOMIC_ACQUIRE)) {
        __atomic_store_n(&threadRecorded, bytes, __ATOMIC_RELEASE);
        return false;
    }
    __atomic_store_n(&threadFailed, bytes, __ATOMIC_RELEASE);
    return true;
}

} // namespace

void failNext() {
    armed = Fault::Next;
}

void failAfterOneOf(std::size_t bytes) {
    armedSize = bytes;
    armed = Fault::AfterSize;
}

void failEvery() {
    armed = Fault::Every;
}

void stopFailing() {
    armed = Fault::None;
}

void failNextOnThread(const char* name) {
    std::strncpy(armedThread, name, sizeof armedThread - 1);
    __atomic_store_n(&recordOnly, false, __ATOMIC_RELEASE);
    __atomic_store_n(&threadArmed, true, __ATOMIC_RELEASE);
}

void recordNextOnThread(const char* name) {
    std::strncpy(armedThread, name, sizeof armedThread - 1);
    __atomic_store_n(&recordOnly, true, __ATOMIC_RELEASE);
    __atomic_store_n(&threadArmed, true, __ATOMIC_RELEASE);
}

void forgetFailures() {
    firstFailed = 0;
}

std::size_t firstFailedSize() {
    return firstFailed;
}

std::size_t failedSizeOnThread() {
    return __atomic_load_n(&threadFailed, __ATOMIC_ACQUIRE);
}

std::size_t recordedSizeOnThread() {
    return __atomic_load_n(&threadRecorded, __ATOMIC_ACQUIRE);
}

} // namespace allocation_faults

using namespace allocation_faults;

// Runs before AddressSanitizer has set up its shadow memory (its own start-up
// allocates), so it must not be instrumented. The real malloc is the next
// one in the lookup order: libc's, or the sanitizer's where one is loaded.
extern "C" __attribute__((no_sanitize("address", "undefined"))) void* malloc(std::size_t bytes) {
    using Malloc = void* (*)(std::size_t);
    static Malloc real = nullptr;
    static bool resolving = false;
    if (real == nullptr) {
        if (resolving) {
            // dlsym's own error text; it copes without one.
            return nullptr;
        }
        resolving = true;
        real = reinterpret_cast<Malloc>(dlsym(RTLD_NEXT, "malloc"));
        resolving = false;
    }
    bool fail = failsOnThisThread(bytes);
    switch (armed) {
    case Fault::None:
        break;
    case Fault::Next:
        armed = Fault::None;
        fail = true;
        break;
    case Fault::AfterSize:
        if (bytes == armedSize) {
            armed = Fault::Next;
        }
        break;
    case Fault::Every:
        fail = true;
        break;
    }
    void* memory = fail ? nullptr : real(bytes);
    if (memory == nullptr && firstFailed == 0) {
        firstFailed = bytes;
    }
    return memory;
}
