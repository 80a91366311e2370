// Replaces the global throwing allocation functions so that a failed request
// unwinds as an AllocationFailure carrying its byte count, which a plain
// std::bad_alloc does not carry. It is caught where the handler that made
// the request began, in the window procedure. Kept in a file of its own: a
// test build links its own allocation functions in its place.
#include "exam/AllocationFailure.h"

#include <cstdlib>

namespace {

void* allocate(std::size_t bytes) {
    if (void* memory = std::malloc(bytes == 0 ? 1 : bytes)) {
        return memory;
    }
    throw kestrava::AllocationFailure(bytes);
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
