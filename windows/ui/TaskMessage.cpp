#include "windows/ui/TaskMessage.h"

#include <string>

namespace kestrava {

int showTaskModalMessage(std::u16string_view caption, std::u16string_view text, UINT flags) {
    if ((flags & MB_SYSTEMMODAL) == 0) {
        flags |= MB_TASKMODAL;
    }
    const std::u16string title(caption.empty() ? u"信息：" : caption);
    const std::u16string body(text);
    return MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(body.c_str()),
                       reinterpret_cast<const wchar_t*>(title.c_str()), flags);
}

std::u16string_view usageText() {
    return u"欢迎使用本软件，Kestrava！\r\n"
           u"先设置考试桌数,每桌考试时间,点击开始考试．\r\n"
           u"问题与建议：请在本项目的问题跟踪页面提出．\r\n"
           u"项目主页：见本软件源代码中的 README.md．";
}

void showUsage() {
    showTaskModalMessage(u"使用说明", usageText(), MB_OK);
}

} // namespace kestrava
