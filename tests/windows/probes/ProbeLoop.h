#pragma once

// The command loop of the probe programs that a Linux test or benchmark
// drives through standard input: one command a line, each answered on
// standard output once carried out, and the output flushed after every line
// so that the driver reads each answer as soon as it is given. A line that
// no command takes is answered "unknown".
#include <functional>
#include <string_view>
#include <vector>

namespace kestrava::probe {

// What a command made of its line.
enum class Answer {
    Given,   // carried out and answered; the next line is read
    Unknown, // not a form of this command
    End,     // the loop ends
};

struct Command {
    std::string_view word; // a line that starts with it is this command's
    // Given the rest of the line after the word.
    std::function<Answer(const char* rest)> run;
};

// Until a command ends the loop or the input ends.
void runCommands(const std::vector<Command>& commands);

} // namespace kestrava::probe
