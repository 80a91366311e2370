#pragma once

#include <cstddef>
#include <new>

namespace kestrava {

// A failed memory request that knows how many bytes it asked for, which a
// plain std::bad_alloc does not tell and the fatal-error message reports.
// Thrown by the program's one set of allocation functions
// (AllocationFailure.cpp), which both programs link, and by the texts of the
// exam, which work out their size before asking.
class AllocationFailure : public std::bad_alloc {
public:
    explicit AllocationFailure(std::size_t bytes) noexcept : m_bytes(bytes) {}

    std::size_t bytes() const noexcept { return m_bytes; }
    const char* what() const noexcept override { return "memory request failed"; }

private:
    std::size_t m_bytes;
};

} // namespace kestrava
