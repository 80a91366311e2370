// kestrava.exe with allocation functions that refuse every request of
// 256 KiB or more, as a machine out of memory would. Everything else is the
// real program.
#include "exam/AllocationFailure.h"
#include "windows/app/Program.h"

#include <cstdlib>
#include <windows.h>

namespace {

constexpr std::size_t refusedFrom = 256 * 1024;

void* allocate(std::size_t bytes) {
    void* memory = bytes < refusedFrom ? std::malloc(bytes == 0 ? 1 : bytes) : nullptr;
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

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    kestrava::exitProgram(kestrava::runProgram());
}
