#include "windows/app/FatalError.h"

#include "exam/AllocationFailure.h"
#include "app/Program.h"
#include "app/ShutdownList.h"

#include <cstdlib>
#include <utility>
#include <windows.h>

namespace kestrava {

namespace {

// Enough for the box, freed just before it is built.
constexpr std::size_t emergencyMemorySize = 512 * 1024;
void* emergencyMemory = nullptr;

} // namespace

std::u16string fatalErrorText(std::u16string_view message) {
    std::u16string text = u"运行时出错!\r\n\r\n错误信息：";
    text.append(message);
    text.append(u"\r\n");
    return text;
}

std::u16string allocationFailureMessage(std::optional<std::size_t> bytes) {
    if (!bytes) {
        return u"分配内存失败!";
    }
    std::u16string text = u"分配 ";
    for (char digit : std::to_string(*bytes)) {
        text.push_back(static_cast<char16_t>(digit));
    }
    text.append(u" 字节内存失败!");
    return text;
}

void prepareFatalErrorReport() {
    emergencyMemory = std::malloc(emergencyMemorySize);
}

void reportFatalError(std::u16string_view message) {
    std::free(std::exchange(emergencyMemory, nullptr));
    try {
        const std::u16string text = fatalErrorText(message);
        MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.c_str()), L"错误",
                    MB_OK | MB_ICONERROR | MB_TASKMODAL);
    } catch (const std::bad_alloc&) {
        // Not even the box's text could be made; the process ends all the
        // same, with the same code.
    }
    shutdownList().clear();
    exitProgram(-1);
}

void reportAllocationFailure(const std::bad_alloc& failure) {
    const auto* sized = dynamic_cast<const AllocationFailure*>(&failure);
    std::u16string message;
    try {
        message = allocationFailureMessage(sized != nullptr ? std::optional(sized->bytes())
                                                            : std::nullopt);
    } catch (const std::bad_alloc&) {
        message.clear();
    }
    reportFatalError(message);
}

} // namespace kestrava
