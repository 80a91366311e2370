#pragma once

#include "ui/WindowDescription.h"

#include <string_view>
#include <vector>

class QWidget;

namespace kestrava {

// The widgets of a window made from its description, each with its layout
// name as object name, its text, place, font, colours and accessible name,
// a child of its group box or of `client`. They belong to their parents.
class BuiltControls {
public:
    BuiltControls(const WindowDescription& description, QWidget& client);

    QWidget* widget(std::u16string_view name) const;
    template <typename Widget> Widget* get(std::u16string_view name) const {
        return static_cast<Widget*>(widget(name));
    }

private:
    const WindowDescription& m_description;
    std::vector<QWidget*> m_widgets;
};

} // namespace kestrava
