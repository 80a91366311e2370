/*
 * Fills the fixed UTF-16 buffer piece by piece, with the byte count's decimal digits between two
 * fixed texts.
 */
#include "linux/app/AllocationFailureMessage.h"

#include <algorithm>
#include <charconv>

namespace kestrava {

AllocationFailureMessage::AllocationFailureMessage(std::optional<std::size_t> bytes) {
    if (!bytes) {
        append(u"分配内存失败!");
        return;
    }
    append(u"分配 ");
    std::array<char, 20> digits{};
    // to_chars writes ASCII digits, each widened to one UTF-16 unit, and 20 places hold any 64-bit
    // size.
    const char* end = std::to_chars(digits.begin(), digits.end(), *bytes).ptr;
    for (auto digit = digits.begin(); digit != end; ++digit) {
        m_text[static_cast<std::size_t>(m_length++)] = static_cast<char16_t>(*digit);
    }
    append(u" 字节内存失败!");
}

void AllocationFailureMessage::append(std::u16string_view piece) {
    std::copy(piece.begin(), piece.end(), m_text.begin() + m_length);
    m_length += static_cast<qsizetype>(piece.size());
}

} // namespace kestrava
