#pragma once

#include <cstddef>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace kestrava {

// The text of the fatal-error box around the error's message.
std::u16string fatalErrorText(std::u16string_view message);

// "分配 N 字节内存失败!" for a request of N bytes; without a size, the same
// without it.
std::u16string allocationFailureMessage(std::optional<std::size_t> bytes);

// Sets aside the memory the box needs, so that it can be shown when memory
// has run out. Called once at start-up.
void prepareFatalErrorReport();

// Shows the task-modal box "错误" with the error icon, then ends the process
// with exit code -1 without running the shut-down list.
[[noreturn]] void reportFatalError(std::u16string_view message);

// reportFatalError with the message of a failed memory request.
[[noreturn]] void reportAllocationFailure(const std::bad_alloc& failure);

} // namespace kestrava
