#pragma once

#include <string_view>

namespace kestrava {

// The message of the menu item 使用说明: one OK button, no icon.
struct UsageMessage {
    std::u16string_view caption;
    // Four lines, CR LF between them and none after the last.
    std::u16string_view text;
};

inline constexpr UsageMessage usageMessage{
    u"使用说明",
    u"欢迎使用本软件，Kestrava！\r\n"
    u"先设置考试桌数,每桌考试时间,点击开始考试．\r\n"
    u"问题与建议：请在本项目的问题跟踪页面提出．\r\n"
    u"项目主页：见本软件源代码中的 README.md．",
};

} // namespace kestrava
