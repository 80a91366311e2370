/*
 * Composes the box text in place: the prefix, the message cut to fit, then the closing break. Each
 * append writes the zero terminator again.
 */
#include "app/FatalErrorText.h"

#include <algorithm>

namespace kestrava {

namespace {

constexpr std::u16string_view textBeforeMessage = u"运行时出错!\r\n\r\n错误信息：";
constexpr std::u16string_view textAfterMessage = u"\r\n";

} // namespace

FatalErrorText::FatalErrorText(std::u16string_view message) {
    append(textBeforeMessage);
    // The cut leaves just enough room for the closing CR LF, and the array's extra slot holds the
    // terminator.
    append(message.substr(0, capacity - textBeforeMessage.size() - textAfterMessage.size()));
    append(textAfterMessage);
}

void FatalErrorText::append(std::u16string_view piece) {
    std::copy(piece.begin(), piece.end(), m_text.begin() + static_cast<std::ptrdiff_t>(m_length));
    m_length += piece.size();
    m_text[m_length] = u'\0';
}

} // namespace kestrava
