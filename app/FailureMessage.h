#pragma once

#include <array>
#include <cstddef>
#include <exception>
#include <string_view>

namespace kestrava {

// The message of any failure that ends the program, built in place without
// allocating: a failed memory request reads as AllocationFailureMessage;
// any other exception (a thread or a timer the system would not make)
// reads as its own description, whose bytes outside ASCII show as U+FFFD
// and which is cut at the buffer's end.
class FailureMessage {
public:
    explicit FailureMessage(const std::exception& failure);
    explicit FailureMessage(std::u16string_view text);

    std::u16string_view text() const { return {m_text.data(), m_length}; }

private:
    std::array<char16_t, 128> m_text{};
    std::size_t m_length = 0;
};

// The message of a failure that is no std::exception: it carries no
// description, and the box must still say what ended the program.
inline constexpr std::u16string_view unknownFailureMessage = u"未知错误!";

// Inside a catch handler: the message of the failure being handled, whatever
// was thrown. Allocates nothing.
FailureMessage failureInFlight();

// The message of a start-up that could not make the main window: without it
// the program can be neither used nor ended by the user.
inline constexpr std::u16string_view mainWindowNotCreatedMessage = u"创建主窗口失败!";

} // namespace kestrava
