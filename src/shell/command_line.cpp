/*
 * Turns the arguments after the program name into one CommandLine whose action says what to run.
 * The cases are tried in a fixed order: batch mode, then a help or version option standing alone,
 * then the arguments of the screens. Among those, one table anywhere hands the rest to
 * tables_line; otherwise a single analysis file is accepted. A mistake comes back as a value, a
 * kUsageError line with its text, so nothing here prints or ends the program.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "analysis/kept_analysis.h"
#include "shell/main_screen.h"
#include "toolkit/printable_text.h"

namespace merivs {

namespace {

constexpr std::string_view kBatch = "--batch";
constexpr auto kHelp = std::to_array<std::string_view>({"--help", "-h"});
constexpr auto kVersion = std::to_array<std::string_view>({"--version", "-V"});
// Batch mode's own options, which mean nothing to the screens.
constexpr auto kBatchOnly =
    std::to_array<std::string_view>({"--format", "--crlf", "--explain", "--input", "--jobs"});

// How tables are read, as batch mode takes it; the first two take a value.
constexpr auto kTableOptions =
    std::to_array<std::string_view>({"--separator", "--decimal", "--keep-going"});
// Counts from the front of kTableOptions, so an option that takes a value has to be listed before
// those that take none.
constexpr std::size_t kTableOptionsWithValue = 2;

template <std::size_t N>
bool is_one_of(std::string_view arg, const std::array<std::string_view, N>& names) {
    return std::find(names.begin(), names.end(), arg) != names.end();
}

CommandLine usage_error(std::string error) {
    CommandLine line;
    line.action = CommandLine::Action::kUsageError;
    line.error = std::move(error);
    return line;
}

// Why `arg`, which begins with "-", cannot stand where it does.
std::string misplaced(const std::string& arg) {
    const std::string quoted = "\"" + printable_text(arg) + "\"";
    // A help or version option that is the only argument is taken earlier, by parse_command_line;
    // one that gets here stands beside others.
    if (is_one_of(arg, kHelp) || is_one_of(arg, kVersion))
        return "option " + quoted + " takes no other arguments";
    if (arg == kBatch) return "option " + quoted + " must come first";
    // Batch mode takes its values as "--jobs 4" or "--jobs=4".
    const std::string_view name = std::string_view(arg).substr(0, arg.find('='));
    if (is_one_of(name, kBatchOnly)) return "option " + quoted + " is for --batch";
    // tables_line accepts these options itself, so this answer is given only when no argument
    // names a table.
    if (is_one_of(name, kTableOptions)) return "option " + quoted + " goes with tables (.csv)";
    return "unknown option " + quoted;
}

// The market screen's arguments from `next` on: tables and the options of their reading.
CommandLine tables_line(CommandLine line, const std::vector<std::string>& args, std::size_t next) {
    for (; next < args.size(); ++next) {
        const std::string& arg = args[next];
        if (!arg.starts_with('-')) {
            if (!names_a_table(arg))
                return usage_error("\"" + printable_text(arg) +
                                   "\" is not a table (a .csv file); the tables open together, "
                                   "and an analysis file opens alone");
            line.tables.push_back(arg);
            continue;
        }
        const std::string_view name = std::string_view(arg).substr(0, arg.find('='));
        const auto option = std::find(kTableOptions.begin(), kTableOptions.end(), name);
        if (option == kTableOptions.end()) return usage_error(misplaced(arg));
        line.table_options.push_back(arg);
        const bool takes_value =
            static_cast<std::size_t>(option - kTableOptions.begin()) < kTableOptionsWithValue;
        // "--separator ;" takes the next argument as its value without looking at it, even one
        // that begins with "-". In "--separator=;" the name is shorter than the argument, so
        // nothing more is taken.
        if (takes_value && name == arg && next + 1 < args.size())
            line.table_options.push_back(args[++next]);
    }
    return line;
}

}  // namespace

CommandLine parse_command_line(std::vector<std::string> args) {
    CommandLine line;
    if (args.empty()) return line;
    if (args.front() == kBatch) {
        line.action = CommandLine::Action::kBatch;
        // Taken over rather than copied: a batch may name many thousand files.
        line.batch_args = std::move(args);
        line.batch_args.erase(line.batch_args.begin());
        return line;
    }
    if (args.size() == 1 && is_one_of(args.front(), kHelp)) {
        line.action = CommandLine::Action::kHelp;
        return line;
    }
    if (args.size() == 1 && is_one_of(args.front(), kVersion)) {
        line.action = CommandLine::Action::kVersion;
        return line;
    }
    std::size_t next = 0;
    // Only the first argument can be the "M"; `next` then points past it, so it is judged neither
    // as a table nor as the file.
    if (wants_title_panel(args.front())) line.tail = args[next++];
    if (std::any_of(args.begin() + static_cast<std::ptrdiff_t>(next), args.end(),
                    [](const std::string& arg) { return names_a_table(arg); }))
        return tables_line(std::move(line), args, next);
    // Options are looked for before the file is taken, so "plan --jobs" is reported for its option
    // and not for an unexpected argument.
    for (const std::string& arg : args)
        if (arg.starts_with('-')) return usage_error(misplaced(arg));
    if (next < args.size()) line.file = args[next++];
    if (next < args.size())
        return usage_error("unexpected argument \"" + printable_text(args[next]) +
                           "\" after the analysis file");
    return line;
}

}  // namespace merivs
