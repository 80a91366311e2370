#pragma once

#include <QStringView>
#include <array>
#include <cstddef>
#include <optional>

namespace kestrava {

// The message of a failed memory request: "分配 %d 字节内存失败!" with the
// number of bytes requested, or "分配内存失败!" when the request's size is
// unknown (Qt's own containers throw a plain std::bad_alloc). Built in place,
// without allocating, since it is needed exactly when memory has run out.
class AllocationFailureMessage {
public:
    explicit AllocationFailureMessage(std::optional<std::size_t> bytes);

    QStringView text() const { return QStringView(m_text.data(), m_length); }

private:
    void append(std::u16string_view piece);

    // "分配 ", at most 20 digits, " 字节内存失败!"
    std::array<char16_t, 32> m_text{};
    qsizetype m_length = 0;
};

} // namespace kestrava
