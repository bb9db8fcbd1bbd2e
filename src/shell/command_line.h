#pragma once

#include <optional>
#include <string>
#include <vector>

namespace merivs {

// What the program was asked to do by its arguments.
struct CommandLine {
    enum class Action { kScreens, kBatch, kHelp, kVersion, kUsageError };

    Action action = Action::kScreens;
    // kScreens: the "M" argument (leading blanks and any case), which the
    // main screen reads, or "" without one.
    std::string tail;
    // kScreens: the analysis file to open, when one is named.
    std::optional<std::string> file;
    // kBatch: the arguments after --batch, for batch mode to judge.
    std::vector<std::string> batch_args;
    // kUsageError: one line naming the argument that is wrong.
    std::string error;
};

// The arguments after the program name. --help (-h) and --version (-V)
// stand alone, --batch comes first; any other argument that begins with
// "-" is a usage error. Otherwise the screens take [M] [FILE]: an "M" first
// frames the title area (a file named M is ./M), and FILE is an analysis file.
CommandLine parse_command_line(std::vector<std::string> args);

}  // namespace merivs
