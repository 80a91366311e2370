/*
 * Turns the core's usage caption and text into Qt strings and shows them in a plain task-modal
 * box.
 */
#include "linux/ui/UsageMessage.h"

#include "linux/ui/QtText.h"
#include "linux/ui/TaskMessage.h"
#include "ui/UsageMessage.h"

namespace kestrava {

void showUsage() {
    showTaskModalMessage(qText(usageMessage.caption), qText(usageMessage.text), MessageIcon::None);
}

} // namespace kestrava
