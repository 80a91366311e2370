// kestrava.exe with allocation functions that refuse every request made off
// the user-interface thread, as a machine out of memory would while the
// clip player works. The first refused size is written to standard output,
// so the test knows which request the box must name. Everything else is the
// real program.
#include "exam/AllocationFailure.h"
#include "windows/app/Program.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <windows.h>

namespace {

// The thread that runs wWinMain; set before any other thread exists.
DWORD userInterfaceThread = 0;
std::atomic<bool> refusalReported{false};

void reportRefusal(std::size_t bytes) {
    if (refusalReported.exchange(true)) {
        return;
    }
    char line[64];
    const int length = std::snprintf(line, sizeof line, "refused %zu bytes\n", bytes);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
}

void* allocate(std::size_t bytes) {
    if (userInterfaceThread != 0 && GetCurrentThreadId() != userInterfaceThread) {
        reportRefusal(bytes);
        throw kestrava::AllocationFailure(bytes);
    }
    void* memory = std::malloc(bytes == 0 ? 1 : bytes);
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
    userInterfaceThread = GetCurrentThreadId();
    kestrava::exitProgram(kestrava::runProgram());
}
