#pragma once

#include <string>
#include <vector>

namespace merivs {

// What the program was asked to do by its arguments.
struct CommandLine {
    enum class Action { kScreens, kBatch, kHelp, kVersion, kUsageError };

    Action action = Action::kScreens;
    // kScreens: the arguments joined by blanks, which the main screen reads.
    std::string tail;
    // kBatch: the arguments after --batch, for batch mode to judge.
    std::vector<std::string> batch_args;
    // kUsageError: one line naming the argument that is wrong.
    std::string error;
};

// The arguments after the program name. --help (-h) and --version (-V)
// stand alone, --batch comes first; any other argument that begins with
// "-" is a usage error. Arguments without a leading "-" are the command
// tail of the screens.
CommandLine parse_command_line(std::vector<std::string> args);

}  // namespace merivs
