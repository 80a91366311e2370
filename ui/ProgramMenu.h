#pragma once

#include <span>
#include <string_view>

namespace kestrava {

// What a menu item runs.
enum class MenuCommand {
    OpenAudition, // 试听效果
    ShowUsage,    // 使用说明
    Exit,         // 退出程序
};

struct MenuItem {
    std::u16string_view caption;
    MenuCommand command;
};

// The menu bar of the main window: one menu of three items, which never
// change. In the menu's caption the ampersand marks the access key.
struct ProgramMenu {
    std::u16string_view barAccessibleName;
    std::u16string_view caption;
    std::u16string_view accessibleName;
    std::span<const MenuItem> items;
};

const ProgramMenu& programMenu();

} // namespace kestrava
