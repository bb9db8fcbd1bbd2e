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
    // kScreens: the tables the market screen opens instead, when any is
    // named, and the options of their reading that came with them
    // (--keep-going, --separator S, --decimal M), as batch mode takes them.
    std::vector<std::string> tables;
    std::vector<std::string> table_options;
    // kBatch: the arguments after --batch, for batch mode to judge.
    std::vector<std::string> batch_args;
    // kUsageError: one line naming the argument that is wrong.
    std::string error;
};

// The arguments after the program name. --help (-h) and --version (-V)
// stand alone, --batch comes first. Otherwise the screens take [M] [FILE]:
// an "M" first frames the title area (a file named M is ./M), and FILE is
// an analysis file; or [M] [OPTIONS] TABLE..., tables (named .csv) with
// the options of their reading. Any other argument that begins with "-"
// is a usage error.
CommandLine parse_command_line(std::vector<std::string> args);

}  // namespace merivs
