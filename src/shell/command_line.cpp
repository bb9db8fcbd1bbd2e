/*
 * Sorts the arguments into batch mode, help, version or a normal start, testing in that order. A
 * leading --batch hands on everything after it unexamined, while help and version count only when
 * they stand alone. After that an argument beginning with "-" is an error, and what remains is an
 * optional tail and an optional analysis file. Errors come back in the returned CommandLine too,
 * as an action with its message.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "shell/main_screen.h"
#include "toolkit/printable_text.h"

namespace merivs {

namespace {

constexpr std::string_view kBatch = "--batch";
constexpr std::array<std::string_view, 2> kHelp = {"--help", "-h"};
constexpr std::array<std::string_view, 2> kVersion = {"--version", "-V"};
// Batch mode's own options, which mean nothing to the screens.
constexpr std::array<std::string_view, 5> kBatchOnly = {"--format", "--crlf", "--explain",
                                                        "--input", "--jobs"};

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
    // parse_command_line has already accepted these where they stood alone, so here other
    // arguments came with them.
    if (is_one_of(arg, kHelp) || is_one_of(arg, kVersion))
        return "option " + quoted + " takes no other arguments";
    if (arg == kBatch) return "option " + quoted + " must come first";
    // Batch mode takes its values as "--jobs 4" or "--jobs=4".
    if (is_one_of(std::string_view(arg).substr(0, arg.find('=')), kBatchOnly))
        return "option " + quoted + " is for --batch";
    return "unknown option " + quoted;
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
    // Runs before any argument is taken by position, so a file name that begins with "-" is
    // refused as an option. The first such argument is the one reported.
    for (const std::string& arg : args)
        if (arg.starts_with('-')) return usage_error(misplaced(arg));
    std::size_t next = 0;
    // `next` moves on only when the first argument is taken as the tail. Otherwise that argument
    // is the file, and a second one is already too many.
    if (wants_title_panel(args.front())) line.tail = args[next++];
    if (next < args.size()) line.file = args[next++];
    if (next < args.size())
        return usage_error("unexpected argument \"" + printable_text(args[next]) +
                           "\" after the analysis file");
    return line;
}

}  // namespace merivs
