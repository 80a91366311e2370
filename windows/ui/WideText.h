#pragma once

#include <string_view>

namespace kestrava {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 texts are UTF-16");

// A text of the core as Win32 takes it.
inline std::wstring_view wideText(std::u16string_view text) {
    return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}

} // namespace kestrava
