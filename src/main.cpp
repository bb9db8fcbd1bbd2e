#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/kept_analysis.h"
#include "batch/batch_errors.h"
#include "batch/batch_help.h"
#include "batch/batch_options.h"
#include "batch/batch_run.h"
#include "batch/table_reading.h"
#include "platform/fd_io.h"
#include "platform/fd_streams.h"
#include "platform/file_store.h"
#include "platform/printer_port.h"
#include "platform/renamed_file_writer.h"
#include "platform/settings_location.h"
#include "platform/terminal.h"
#include "shell/app.h"
#include "shell/command_line.h"
#include "shell/market_table.h"
#include "shell/program.h"
#include "toolkit/console.h"
#include "toolkit/failure.h"
#include "toolkit/printable_text.h"
#include "toolkit/program_exit.h"

namespace {

std::string synopsis() {
    return "Usage: merivs [M] [FILE]\n"
           "       merivs [M] [--keep-going] [--separator S] [--decimal M] TABLE...\n" +
           merivs::batch_synopsis() + "       merivs --help | --version\n";
}

// What follows the message of every usage error, the screens' and batch mode's.
std::string usage() {
    return synopsis() + "Try 'merivs --help' for more information.\n";
}

constexpr const char* kDescription =
    "Merivantholm Sustainable-Growth Analysis: sustainable growth rate from a\n"
    "company's debts, equity, taxes, dividends and earnings, with a report on\n"
    "screen, printer or disk.\n"
    "\n"
    "  M              frame the title area of the main screen\n"
    "  FILE           an analysis file (the format batch mode reads): its figures\n"
    "                 and titles start the run, and every confirmed entry and\n"
    "                 set of report titles is saved back to it, changing only the\n"
    "                 lines of what changed; a FILE that does not exist yet or is\n"
    "                 empty is written whole at the first save\n"
    "  TABLE...       tables of analyses (.csv, read as batch mode reads them):\n"
    "                 the market screen, a row per company with its growth rate,\n"
    "                 textbook growth, debt to equity, EOA, retention and tax\n"
    "                 rate; arrows, PgUp, PgDn, Home and End move, Left and Right\n"
    "                 choose a column, S sorts by it (again: the other way), /\n"
    "                 finds a name, F filters (> 0.1, < 0, between 0.05 0.2; F\n"
    "                 again clears), H sums up the growth rates, ENTER opens the\n"
    "                 company at the main menu (ESC comes back; changes stay for\n"
    "                 the run, the table is never written), X or ESC leaves;\n"
    "                 --keep-going shows bad rows with their reason, --separator\n"
    "                 and --decimal are batch mode's\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the version\n"
    "\n";

constexpr const char* kScreensDescription =
    "\n"
    "Runs in a terminal of at least 80x24. Keeps its colours in merivs.cfg: the one\n"
    "in the current directory when there is one, else in $XDG_CONFIG_HOME/merivs/\n"
    "(~/.config/merivs/ when XDG_CONFIG_HOME is unset). Shows the information\n"
    "files merivs1.txt .. merivs5.txt and merivs.hlp from the current directory,\n"
    "else from " MERIVS_DATA_DIR
    ",\n"
    "else from the program's own directory.\n"
    "MERIVS_PRINTER names the printer: a file or device, or |command (default |lp).\n";

// A fault of the program itself.
int internal_error(const std::exception& fault) {
    std::fputs(merivs::internal_error_text(fault.what()).c_str(), stderr);
    return merivs::exit_status::kFailed;
}

// The same, said once the terminal is back.
int internal_error(merivs::Terminal& terminal, const std::exception& fault) {
    // Restored first, or the message would be written while the terminal is still set up for the
    // screens.
    terminal.restore();
    return internal_error(fault);
}

// The screens name no file and no setting when something fails; once the
// terminal is back, standard error says which file was not written and how
// to choose another printer.
void say_what_failed(const merivs::SystemPrinterPort& printer, const merivs::SystemFileStore& files,
                     const std::string& settings_path) {
    for (const auto& [name, message] : files.failed_writes()) {
        const std::string shown = merivs::printable_text(name);
        const std::string why = merivs::printable_text(message);
        if (name == settings_path) {
            std::fprintf(stderr, "merivs: the colours were not saved: %s: %s\n", shown.c_str(),
                         why.c_str());
        } else {
            std::fprintf(stderr, "merivs: %s was not written: %s\n", shown.c_str(), why.c_str());
        }
    }
    if (!printer.first_failure().empty())
        std::fprintf(stderr,
                     "merivs: the printer %s failed (%s); MERIVS_PRINTER names another: a file,"
                     " a device, or |command\n",
                     merivs::printable_text(printer.destination()).c_str(),
                     merivs::printable_text(printer.first_failure()).c_str());
}

// The analysis file the screens were started with: its figures, titles and
// version, or none yet when it does not exist in a folder that does or
// holds nothing. A file that cannot be opened is refused as batch mode
// refuses it, before the terminal is touched: the message and status 2.
std::optional<int> open_analysis_file(const std::string& path,
                                      std::optional<merivs::KeptAnalysis>& kept,
                                      merivs::ReportTitles& titles) {
    try {
        // One byte past the limit, so that a file too large is refused as such.
        merivs::VersionedRead read =
            merivs::read_with_version(path, merivs::kAnalysisFileLimit + 1);
        kept = merivs::KeptAnalysis{path, std::nullopt, {}, {}, read.version};
        if (read.absent) return std::nullopt;
        if (!read.file.ok())
            throw merivs::unreadable_input(merivs::Failure(std::strerror(read.file.error)));
        std::string& text = read.file.bytes;
        if (merivs::holds_no_analysis(text)) return std::nullopt;
        merivs::AnalysisFile file = merivs::read_kept_analysis(text);
        kept->typed = std::move(file.data);
        titles = merivs::screen_titles(file.titles);
        kept->titles = std::move(file.titles);
        kept->text = std::move(text);
        return std::nullopt;
    } catch (const merivs::InputError& error) {
        std::fputs(merivs::input_error_text(error.in_file(path)).c_str(), stderr);
        return merivs::exit_status::kRefused;
    }
}

// Files that saves of `path` began and never finished (the program was
// killed, the machine went down), said once: they are not removed, since
// another run may be writing one.
void say_what_saves_left(const std::string& path, const timespec& started) {
    const std::vector<std::string> left = merivs::leftover_temporaries(path, started);
    if (left.empty()) return;
    std::string names;
    for (const std::string& name : left) names += " " + name;
    std::fprintf(stderr,
                 "merivs: unfinished saves of %s left%s beside it; %s holds the last finished "
                 "save\n",
                 path.c_str(), names.c_str(), path.c_str());
}

// The rows of the tables go to the market screen as batch mode reads them.
class MarketRows : public merivs::TableRowSink {
  public:
    explicit MarketRows(merivs::MarketTable& table) : table_(table) {}

    void row(std::size_t input, int line, const merivs::AnalysisFile& analysis) override {
        table_.add(input, line, analysis.data, analysis.titles);
    }
    void refused(std::size_t input, int line, const merivs::ReportTitles& titles,
                 const std::string& reason) override {
        table_.add_refused(input, line, titles, reason);
        ++refusals;
    }

    std::size_t refusals = 0;

  private:
    merivs::MarketTable& table_;
};

// The tables the market screen opens, read before the terminal is touched:
// a bad row is refused with batch mode's message and status 2, or, with
// --keep-going, said and shown in its place.
std::optional<int> read_market(const merivs::CommandLine& command,
                               std::optional<merivs::MarketTable>& market) {
    std::vector<std::string> args = command.table_options;
    args.emplace_back("--");
    args.insert(args.end(), command.tables.begin(), command.tables.end());
    merivs::BatchOptions options;
    try {
        options = merivs::parse_batch_options(args);
    } catch (const merivs::InputError& error) {
        std::fputs(merivs::input_error_text(error).c_str(), stderr);
        std::fputs(usage().c_str(), stderr);
        return merivs::exit_status::kRefused;
    }
    market.emplace(command.tables);
    MarketRows rows(*market);
    merivs::FdByteInputs files;
    const std::string messages = merivs::read_table_rows(options, files, rows);
    std::fputs(messages.c_str(), stderr);
    if (rows.refusals != 0 && !options.keep_going) return merivs::exit_status::kRefused;
    market->shrink_to_fit();
    return std::nullopt;
}

// Runs batch mode on the process's own descriptors. A failed write to standard output throws,
// while one to standard error is passed over; an exception that run_batch lets out ends as an
// internal error.
int run_batch_mode(const std::vector<std::string>& args) {
    merivs::FdByteInputs files;
    using OnFailure = merivs::FdByteOutput::OnFailure;
    // Each output names the other as its neighbour, so that one is not cut back over lines the
    // other wrote elsewhere in the same file.
    merivs::FdByteOutput out(STDOUT_FILENO, OnFailure::kThrow, STDERR_FILENO);
    merivs::FdByteOutput err(STDERR_FILENO, OnFailure::kIgnore, STDOUT_FILENO);
    try {
        return merivs::run_batch(args, files, out, err, usage());
    } catch (const std::exception& fault) {
        return internal_error(fault);
    }
}

// The status of a run that only prints: a text that did not reach standard
// output (a full disk, a closed pipe) is a failure, said as batch mode says it.
int standard_output_finished() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return merivs::exit_status::kDone;
    std::fprintf(stderr, "merivs: standard output: %s\n", std::strerror(errno));
    return merivs::exit_status::kFailed;
}

}  // namespace

int main(int argc, char** argv) {
    timespec started{};
    clock_gettime(CLOCK_REALTIME, &started);
    using Action = merivs::CommandLine::Action;
    const merivs::CommandLine command =
        merivs::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    switch (command.action) {
        case Action::kHelp:
            std::fputs(synopsis().c_str(), stdout);
            std::fputs(kDescription, stdout);
            std::fputs(merivs::batch_help().c_str(), stdout);
            std::fputs(kScreensDescription, stdout);
            return standard_output_finished();
        case Action::kVersion:
            std::printf("merivs %s\n", MERIVS_VERSION);
            return standard_output_finished();
        case Action::kUsageError:
            std::fprintf(stderr, "merivs: %s\n", command.error.c_str());
            std::fputs(usage().c_str(), stderr);
            return merivs::exit_status::kRefused;
        case Action::kBatch:
            return run_batch_mode(command.batch_args);
        case Action::kScreens:
            break;
    }

    // Read before the terminal is opened, so that a refusal leaves it as it was.
    std::optional<merivs::KeptAnalysis> kept;
    merivs::ReportTitles titles;
    std::optional<merivs::MarketTable> market;
    if (!command.tables.empty()) {
        if (const std::optional<int> refused = read_market(command, market)) return *refused;
    } else if (command.file) {
        if (const std::optional<int> refused = open_analysis_file(*command.file, kept, titles))
            return *refused;
        say_what_saves_left(*command.file, started);
    }
    std::unique_ptr<merivs::Terminal> terminal;
    try {
        terminal = merivs::Terminal::open();
    } catch (const merivs::Failure& refusal) {
        std::fprintf(stderr, "merivs: %s\n", merivs::printable_text(refusal.what()).c_str());
        return merivs::exit_status::kRefused;
    }
    const char* destination = std::getenv("MERIVS_PRINTER");
    merivs::SystemPrinterPort printer(destination ? std::optional<std::string>(destination)
                                                  : std::nullopt);
    const merivs::SettingsLocation settings = merivs::settings_location();
    merivs::SystemFileStore files({MERIVS_DATA_DIR, merivs::executable_folder()}, settings.folder);
    merivs::Console console(*terminal, *terminal, printer, files);
    merivs::App app(console, command.tail);
    app.settings_path = settings.path;
    app.kept = std::move(kept);
    app.titles = std::move(titles);
    app.market = std::move(market);
    int status = merivs::exit_status::kFailed;
    try {
        status = merivs::run_program(app);
    } catch (const merivs::Terminal::LeaveRequested& leave) {
        // X at a small window's notice leaves without a question, so a change
        // the analysis file lacks makes the run fail all the same.
        status = leave.status();
        if (status == merivs::exit_status::kDone && app.kept && !app.market_row_open &&
            merivs::has_unsaved_change(*app.kept))
            status = merivs::exit_status::kFailed;
    } catch (const merivs::Failure& failure) {
        // A closed terminal leaves nobody to read a message; any other failure
        // that gets this far is a fault.
        if (failure.kind() != merivs::Failure::Kind::kTerminalClosed)
            return internal_error(*terminal, failure);
    } catch (const std::exception& fault) {
        return internal_error(*terminal, fault);
    }
    terminal->restore();
    say_what_failed(printer, files, settings.path);
    return status;
}
