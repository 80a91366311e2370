/*
 * Shows owner-less message boxes, task-modal unless system modality is asked for, and shows the
 * usage message through them.
 */
#include "windows/ui/TaskMessage.h"

#include "ui/UsageMessage.h"

#include <string>

namespace kestrava {

int showTaskModalMessage(std::u16string_view caption, std::u16string_view text, UINT flags) {
    if ((flags & MB_SYSTEMMODAL) == 0) {
        flags |= MB_TASKMODAL;
    }
    const std::u16string title(caption.empty() ? u"信息：" : caption);
    const std::u16string body(text);
    // The copies give MessageBoxW null-terminated texts, which a string_view does not promise.
    return MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(body.c_str()),
                       reinterpret_cast<const wchar_t*>(title.c_str()), flags);
}

void showUsage() {
    showTaskModalMessage(usageMessage.caption, usageMessage.text, MB_OK);
}

} // namespace kestrava
