/*
 * Holds the main window's one menu and its three items as constants, which programMenu returns by
 * reference.
 */
#include "ui/ProgramMenu.h"

#include <array>

namespace kestrava {

namespace {

constexpr std::array<MenuItem, 3> items{{
    {u"试听效果", MenuCommand::OpenAudition},
    {u"使用说明", MenuCommand::ShowUsage},
    {u"退出程序", MenuCommand::Exit},
}};

constexpr ProgramMenu menu{u"菜单栏", u"F&程序说明", u"程序说明", items};

} // namespace

const ProgramMenu& programMenu() {
    return menu;
}

} // namespace kestrava
