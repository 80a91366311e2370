#include "linux/ui/UsageMessage.h"

#include "linux/ui/TaskMessage.h"

#include <QString>

namespace kestrava {

QString usageText() {
    return QStringLiteral("欢迎使用本软件，Kestrava！\r\n"
                          "先设置考试桌数,每桌考试时间,点击开始考试．\r\n"
                          "问题与建议：请在本项目的问题跟踪页面提出．\r\n"
                          "项目主页：见本软件源代码中的 README.md．");
}

void showUsage() {
    showTaskModalMessage(QStringLiteral("使用说明"), usageText(), MessageIcon::None);
}

} // namespace kestrava
