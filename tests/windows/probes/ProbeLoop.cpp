/*
 * Reads standard input one line at a time, hands each line to the first command that takes it,
 * prints "unknown" when no command does, and flushes after every line.
 */
#include "tests/windows/probes/ProbeLoop.h"

#include <cstdio>

namespace kestrava::probe {

void runCommands(const std::vector<Command>& commands) {
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        Answer answer = Answer::Unknown;
        for (const Command& command : commands) {
            // Once a command answers anything but Unknown, the later commands are skipped; a line
            // longer than 63 characters is read in pieces, and each piece is matched as its own
            // line.
            if (answer == Answer::Unknown && std::string_view(line).starts_with(command.word)) {
                answer = command.run(line + command.word.size());
            }
        }
        if (answer == Answer::Unknown) {
            std::printf("unknown\n");
        }
        std::fflush(stdout);
        if (answer == Answer::End) {
            return;
        }
    }
}

} // namespace kestrava::probe
