#include "app/FatalError.h"

#include "app/Program.h"
#include "app/ShutdownList.h"
#include "ui/TaskMessage.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace kestrava {

QString fatalErrorText(const QString& message) {
    return QStringLiteral("运行时出错!\r\n\r\n错误信息：") + message + QStringLiteral("\r\n");
}

QString allocationFailureMessage(std::size_t bytes) {
    return QStringLiteral("分配 %1 字节内存失败!").arg(static_cast<qulonglong>(bytes));
}

void reportFatalError(const QString& message) {
    const QString text = fatalErrorText(message);
    const QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread()) {
        // A box can only be shown on the user-interface thread of a living
        // application; elsewhere the text goes to the terminal instead.
        std::fputs(text.toLocal8Bit().constData(), stderr);
        std::_Exit(-1);
    }
    showTaskModalMessage(QStringLiteral("错误"), text, MessageIcon::Error);
    shutdownList().clear();
    exitProgram(-1);
}

} // namespace kestrava
