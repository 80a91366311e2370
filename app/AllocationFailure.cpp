// Replaces the global throwing allocation functions so that a failed request
// reaches the fatal-error path with its byte count, which std::bad_alloc and
// the new-handler do not carry. The library's nothrow and aligned forms keep
// their own behaviour; every form is backed by malloc and free, so the
// deallocation functions are replaced as well to stay paired under
// AddressSanitizer.
#include "app/FatalError.h"

#include <QString>
#include <cstdlib>
#include <new>

namespace {

[[noreturn]] void failAllocation(std::size_t bytes) {
    static bool reporting = false;
    if (reporting) {
        // The fatal-error box itself could not be built.
        std::_Exit(-1);
    }
    reporting = true;
    kestrava::reportFatalError(kestrava::allocationFailureMessage(bytes));
}

void* allocate(std::size_t bytes) {
    if (void* memory = std::malloc(bytes == 0 ? 1 : bytes)) {
        return memory;
    }
    failAllocation(bytes);
}

} // namespace

void* operator new(std::size_t bytes) {
    return allocate(bytes);
}
void* operator new[](std::size_t bytes) {
    return allocate(bytes);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    return std::malloc(bytes == 0 ? 1 : bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    return std::malloc(bytes == 0 ? 1 : bytes);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
