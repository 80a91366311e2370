#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <optional>
#include <string_view>

namespace kestrava {

// The message of a failed memory request: "分配 %d 字节内存失败!" with the
// number of bytes requested, or "分配内存失败!" where the failure does not
// tell its size (a container that throws a plain std::bad_alloc). Built in
// place, without allocating, since it is needed exactly when memory has run
// out.
class AllocationFailureMessage {
public:
    explicit AllocationFailureMessage(std::optional<std::size_t> bytes);
    // The size where the failure is an AllocationFailure, none otherwise.
    explicit AllocationFailureMessage(const std::bad_alloc& failure);

    std::u16string_view text() const { return {m_text.data(), m_length}; }

private:
    void append(std::u16string_view piece);

    // "分配 ", at most 20 digits, " 字节内存失败!"
    std::array<char16_t, 32> m_text{};
    std::size_t m_length = 0;
};

} // namespace kestrava
