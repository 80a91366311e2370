/*
 * Builds the allocation-failure message in a fixed char16_t array. The bad_alloc constructor asks
 * sizeOf for a byte count and delegates to the optional-size constructor, which appends the fixed
 * pieces around the decimal digits without allocating.
 */
#include "app/AllocationFailureMessage.h"

#include "app/AllocationFailure.h"

#include <algorithm>
#include <charconv>

namespace kestrava {

namespace {

std::optional<std::size_t> sizeOf(const std::bad_alloc& failure) {
    const auto* sized = dynamic_cast<const AllocationFailure*>(&failure);
    return sized != nullptr ? std::optional(sized->bytes()) : std::nullopt;
}

} // namespace

AllocationFailureMessage::AllocationFailureMessage(std::optional<std::size_t> bytes) {
    if (!bytes) {
        append(u"分配内存失败!");
        return;
    }
    append(u"分配 ");
    // Twenty digits fit the largest 64-bit size_t, 18446744073709551615, and to_chars writes them
    // without allocating.
    std::array<char, 20> digits{};
    const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), *bytes).ptr;
    for (const char* digit = digits.data(); digit != end; ++digit) {
        // ASCII digits widen to char16_t unchanged.
        m_text[m_length++] = static_cast<char16_t>(*digit);
    }
    append(u" 字节内存失败!");
}

AllocationFailureMessage::AllocationFailureMessage(const std::bad_alloc& failure)
    : AllocationFailureMessage(sizeOf(failure)) {
}

void AllocationFailureMessage::append(std::u16string_view piece) {
    std::copy(piece.begin(), piece.end(), m_text.begin() + static_cast<std::ptrdiff_t>(m_length));
    m_length += piece.size();
}

} // namespace kestrava
