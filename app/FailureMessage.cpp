#include "app/FailureMessage.h"

#include "app/AllocationFailureMessage.h"

#include <algorithm>
#include <new>
#include <string_view>

namespace kestrava {

FailureMessage::FailureMessage(const std::exception& failure) {
    if (const auto* allocation = dynamic_cast<const std::bad_alloc*>(&failure)) {
        // Kept whole while copied: the view into it ends with it.
        const AllocationFailureMessage allocationMessage(*allocation);
        *this = FailureMessage(allocationMessage.text());
        return;
    }
    const std::string_view description(failure.what());
    m_length = std::min(description.size(), m_text.size());
    std::transform(description.begin(), description.begin() + static_cast<std::ptrdiff_t>(m_length),
                   m_text.begin(), [](char byte) {
                       const auto code = static_cast<unsigned char>(byte);
                       return code < 0x80 ? static_cast<char16_t>(code) : u'\uFFFD';
                   });
}

FailureMessage::FailureMessage(std::u16string_view text)
    : m_length(std::min(text.size(), m_text.size())) {
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(m_length), m_text.begin());
}

FailureMessage failureInFlight() {
    // Rethrown to be told apart: the object is the one in flight, not a copy.
    try {
        throw;
    } catch (const std::exception& failure) {
        return FailureMessage(failure);
    } catch (...) {
        return FailureMessage(unknownFailureMessage);
    }
}

} // namespace kestrava
