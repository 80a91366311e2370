#pragma once

#include <QString>
#include <string_view>

namespace kestrava {

// A text of the core as Qt holds it.
inline QString qText(std::u16string_view text) {
    return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

} // namespace kestrava
