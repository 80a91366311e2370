/*
 * Writes a UTF-16 message to stderr as UTF-8, then ends the process at once. Surrogate pairs are
 * joined into one code point, and lone surrogates become U+FFFD. Each code point is encoded into a
 * stack buffer that is written out in chunks.
 */
#include "app/EndWithoutBox.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace kestrava {

namespace {

bool isHighSurrogate(char32_t code) {
    return code >= 0xD800 && code <= 0xDBFF;
}
bool isLowSurrogate(char32_t code) {
    return code >= 0xDC00 && code <= 0xDFFF;
}

// Encoded by hand into a buffer on the stack: a library encoder would build
// its result on the heap.
void writeToStderr(std::u16string_view text) {
    std::array<char, 256> buffer;
    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (isHighSurrogate(code) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // For example, 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600, and the low unit is skipped.
            code = 0x10000 + ((code - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (isHighSurrogate(code) || isLowSurrogate(code)) {
            code = 0xFFFD;
        }
        // Writes the buffer out while four bytes, the longest UTF-8 sequence, still fit, so no
        // code point is split.
        if (used + 4 > buffer.size()) {
            std::fwrite(buffer.data(), 1, used, stderr);
            used = 0;
        }
        if (code < 0x80) {
            buffer[used++] = static_cast<char>(code);
        } else if (code < 0x800) {
            buffer[used++] = static_cast<char>(0xC0 | (code >> 6));
            buffer[used++] = static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            buffer[used++] = static_cast<char>(0xE0 | (code >> 12));
            buffer[used++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            buffer[used++] = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            buffer[used++] = static_cast<char>(0xF0 | (code >> 18));
            buffer[used++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            buffer[used++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            buffer[used++] = static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    std::fwrite(buffer.data(), 1, used, stderr);
}

} // namespace

void endWithoutBox(std::u16string_view text) {
    writeToStderr(text);
    std::fflush(stderr);
    // _Exit runs no atexit handlers or static destructors, which is why stderr is flushed by hand
    // first.
    std::_Exit(-1);
}

} // namespace kestrava
