/*
 * Prints benchmark rows as tab-separated lines tagged "@bench", and builds the texts that fill
 * them, including printf-style formatting into a std::string.
 */
#include "bench/BenchRow.h"

#include <cstdarg>
#include <cstdio>

namespace bench {

void printRow(std::string_view what, std::string_view figure, std::string_view target,
              std::string_view verdict) {
    // Taking each precision from the view's size prints exactly the view's characters, even from
    // views that are not zero-terminated.
    std::printf("@bench\t%.*s\t%.*s\t%.*s\t%.*s\n", int(what.size()), what.data(),
                int(figure.size()), figure.data(), int(target.size()), target.data(),
                int(verdict.size()), verdict.data());
    std::fflush(stdout);
}

const char* passOrFail(bool pass) {
    return pass ? "PASS" : "FAIL";
}

const char* okOrMissed(bool met) {
    return met ? "ok" : "MISSED";
}

std::string formatted(const char* pattern, ...) {
    std::va_list arguments;
    va_start(arguments, pattern);
    std::va_list again;
    // The first vsnprintf pass consumes its argument list, so a copy is kept for the pass that
    // writes.
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, pattern, arguments);
    va_end(arguments);
    // A negative length from a formatting error gives an empty string. Passing size + 1 lets
    // vsnprintf write its terminating zero into the string's own terminator slot.
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    std::vsnprintf(text.data(), text.size() + 1, pattern, again);
    va_end(again);
    return text;
}

std::string medianMax(const Spread& spread, int decimals) {
    return formatted("median %.*f / max %.*f", decimals, spread.median, decimals, spread.max);
}

} // namespace bench
