#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace kestrava {

// The text of the fatal-error box: "运行时出错!", two line breaks,
// "错误信息：", the message and one more line break, each break CR LF.
// Composed in place, without allocating, and kept zero-terminated for the
// system's message box. A message too long for the buffer is cut; the
// closing line break always stays.
class FatalErrorText {
public:
    static constexpr std::size_t capacity = 160;

    FatalErrorText() = default;
    explicit FatalErrorText(std::u16string_view message);

    std::u16string_view text() const { return {m_text.data(), m_length}; }
    const char16_t* zeroTerminated() const { return m_text.data(); }

private:
    void append(std::u16string_view piece);

    std::array<char16_t, capacity + 1> m_text{};
    std::size_t m_length = 0;
};

} // namespace kestrava
