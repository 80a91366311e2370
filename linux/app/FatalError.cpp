#include "linux/app/FatalError.h"

#include "linux/app/AllocationFailureMessage.h"
#include "app/Program.h"
#include "app/ShutdownList.h"
#include "exam/AllocationFailure.h"
#include "linux/ui/TaskMessage.h"

#include <QApplication>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace kestrava {

namespace {

// Enough for the box, its icon and its nested event loop, freed before the
// box is built. Left untouched, it costs address space, not memory.
constexpr std::size_t emergencyMemorySize = 512 * 1024;
void* emergencyMemory = nullptr;
std::thread::id boxThread;

std::atomic<bool> reporting{false};
// Set on the box's thread once the box is being shown, cleared never: the
// process ends when it is closed.
bool boxShown = false;
// The message of the report under way, for a failure inside its own box.
QStringView reportedMessage;

// The box's text around the message.
constexpr QStringView textBeforeMessage = u"运行时出错!\r\n\r\n错误信息：";
constexpr QStringView textAfterMessage = u"\r\n";

// Encoded as UTF-8 by hand into a buffer on the stack: Qt's encoders build
// a QByteArray on the way, and allocating here could fail again.
void writeToStderr(QStringView text) {
    std::array<char, 256> buffer;
    std::size_t used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(code, text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(code)) {
            code = 0xFFFD;
        }
        if (used + 4 > buffer.size()) {
            std::fwrite(buffer.data(), 1, used, stderr);
            used = 0;
        }
        if (code < 0x80) {
            buffer[used++] = static_cast<char>(code);
        } else if (code < 0x800) {
            buffer[used++] = static_cast<char>(0xC0 | (code >> 6));
            buffer[used++] = static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            buffer[used++] = static_cast<char>(0xE0 | (code >> 12));
            buffer[used++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            buffer[used++] = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            buffer[used++] = static_cast<char>(0xF0 | (code >> 18));
            buffer[used++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            buffer[used++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            buffer[used++] = static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    std::fwrite(buffer.data(), 1, used, stderr);
}

[[noreturn]] void endWithoutBox(QStringView message) {
    writeToStderr(textBeforeMessage);
    writeToStderr(message);
    writeToStderr(textAfterMessage);
    std::fflush(stderr);
    std::_Exit(-1);
}

} // namespace

QString fatalErrorText(QStringView message) {
    QString text = textBeforeMessage.toString();
    text.append(message);
    text.append(textAfterMessage);
    return text;
}

void prepareFatalErrorReport() {
    emergencyMemory = std::malloc(emergencyMemorySize);
    boxThread = std::this_thread::get_id();
}

void reportFatalError(QStringView message) {
    if (reporting.exchange(true)) {
        // A failure while the box of an earlier report was being built or
        // shown: that earlier message is the one that tells what went wrong.
        endWithoutBox(reportedMessage);
    }
    reportedMessage = message;
    if (QCoreApplication::instance() == nullptr || std::this_thread::get_id() != boxThread) {
        endWithoutBox(message);
    }
    std::free(std::exchange(emergencyMemory, nullptr));
    boxShown = true;
    try {
        showTaskModalMessage(QStringLiteral("错误"), fatalErrorText(message), MessageIcon::Error);
    } catch (const std::bad_alloc&) {
        endWithoutBox(message);
    }
    try {
        shutdownList().clear();
        exitProgram(-1);
    } catch (const std::bad_alloc&) {
        // The box has been read; the process ends all the same.
        std::_Exit(-1);
    }
}

void reportFailedEvent(const std::bad_alloc& failure, const QObject* receiver) {
    if (boxShown && std::this_thread::get_id() == boxThread) {
        // The box's own events failing is the box failing: that still ends
        // the process, with the text on stderr.
        const QWidget* box = QApplication::activeModalWidget();
        bool insideBox = false;
        for (const QObject* object = receiver; object != nullptr && box != nullptr;
             object = object->parent()) {
            insideBox = insideBox || object == box || object == box->windowHandle();
        }
        if (!insideBox) {
            return;
        }
    }
    reportAllocationFailure(failure);
}

void reportAllocationFailure(const std::bad_alloc& failure) {
    const auto* sized = dynamic_cast<const AllocationFailure*>(&failure);
    const AllocationFailureMessage message(sized != nullptr ? std::optional(sized->bytes())
                                                            : std::nullopt);
    reportFatalError(message.text());
}

} // namespace kestrava
