// Replaces the global throwing allocation functions so that a failed request
// unwinds as an AllocationFailure carrying its byte count, which a plain
// std::bad_alloc does not carry. It is caught where the handler that made
// the request began, in the window procedure. Which requests fail on purpose
// is the build's to say (AllocationRefusal.h).
#include "exam/AllocationFailure.h"

#include "windows/app/AllocationRefusal.h"

#include <cstdlib>

namespace {

void* allocate(std::size_t bytes) {
    void* memory =
        kestrava::allocationRefused(bytes) ? nullptr : std::malloc(bytes == 0 ? 1 : bytes);
    if (memory == nullptr) {
        throw kestrava::AllocationFailure(bytes);
    }
    return memory;
}

} // namespace

void* operator new(std::size_t bytes) {
    return allocate(bytes);
}
void* operator new[](std::size_t bytes) {
    return allocate(bytes);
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
