#pragma once

#include <cstddef>
#include <new>

namespace kestrava {

// A failed memory request of the program's own operator new. Unlike a plain
// std::bad_alloc it tells how many bytes were asked for, which the
// fatal-error message reports.
class AllocationFailure : public std::bad_alloc {
public:
    explicit AllocationFailure(std::size_t bytes) noexcept : m_bytes(bytes) {}

    std::size_t bytes() const noexcept { return m_bytes; }
    const char* what() const noexcept override { return "memory request failed"; }

private:
    std::size_t m_bytes;
};

} // namespace kestrava
