// Replaces the global throwing allocation functions so that a failed request
// unwinds as an AllocationFailure carrying its byte count, which neither
// std::bad_alloc nor the new-handler carries. Nothing is shown from here: the
// request may have been made under a lock, so the failure is reported where
// the handler that made it began. Which requests fail on purpose is the
// program's to say (AllocationRefusal.h). The library's aligned forms keep
// their own behaviour; every form here is backed by malloc and free, so the
// deallocation functions are replaced as well to stay paired under
// AddressSanitizer.
#include "app/AllocationFailure.h"

#include "app/AllocationRefusal.h"

#include <cstdlib>
#include <new>

namespace {

void* allocateOrNull(std::size_t bytes) noexcept {
    return kestrava::allocationRefused(bytes) ? nullptr : std::malloc(bytes == 0 ? 1 : bytes);
}

void* allocate(std::size_t bytes) {
    if (void* memory = allocateOrNull(bytes)) {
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
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    return allocateOrNull(bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    return allocateOrNull(bytes);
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
