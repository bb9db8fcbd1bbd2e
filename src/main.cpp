#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_help.h"
#include "batch/batch_run.h"
#include "platform/fd_io.h"
#include "platform/fd_streams.h"
#include "platform/file_store.h"
#include "platform/printer_port.h"
#include "platform/settings_location.h"
#include "platform/terminal.h"
#include "shell/app.h"
#include "shell/command_line.h"
#include "shell/program.h"
#include "toolkit/console.h"
#include "toolkit/failure.h"
#include "toolkit/program_exit.h"

namespace {

std::string synopsis() {
    return "Usage: merivs [M]\n" + merivs::batch_synopsis() + "       merivs --help | --version\n";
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
    terminal.restore();
    return internal_error(fault);
}

// The screens name no file and no setting when something fails; once the
// terminal is back, standard error says which file was not written and how
// to choose another printer.
void say_what_failed(const merivs::SystemPrinterPort& printer, const merivs::SystemFileStore& files,
                     const std::string& settings_path) {
    for (const auto& [name, message] : files.failed_writes()) {
        if (name == settings_path) {
            std::fprintf(stderr, "merivs: the colours were not saved: %s: %s\n", name.c_str(),
                         message.c_str());
        } else {
            std::fprintf(stderr, "merivs: %s was not written: %s\n", name.c_str(), message.c_str());
        }
    }
    if (!printer.first_failure().empty())
        std::fprintf(stderr,
                     "merivs: the printer %s failed (%s); MERIVS_PRINTER names another: a file,"
                     " a device, or |command\n",
                     printer.destination().c_str(), printer.first_failure().c_str());
}

int run_batch_mode(const std::vector<std::string>& args) {
    merivs::FdByteInputs files;
    using OnFailure = merivs::FdByteOutput::OnFailure;
    merivs::FdByteOutput out(STDOUT_FILENO, OnFailure::kThrow);
    merivs::FdByteOutput err(STDERR_FILENO, OnFailure::kIgnore);
    try {
        return merivs::run_batch(args, files, out, err, usage());
    } catch (const std::exception& fault) {
        return internal_error(fault);
    }
}

}  // namespace

int main(int argc, char** argv) {
    using Action = merivs::CommandLine::Action;
    const merivs::CommandLine command =
        merivs::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    switch (command.action) {
        case Action::kHelp:
            std::fputs(synopsis().c_str(), stdout);
            std::fputs(kDescription, stdout);
            std::fputs(merivs::batch_help().c_str(), stdout);
            std::fputs(kScreensDescription, stdout);
            return merivs::exit_status::kDone;
        case Action::kVersion:
            std::printf("merivs %s\n", MERIVS_VERSION);
            return merivs::exit_status::kDone;
        case Action::kUsageError:
            std::fprintf(stderr, "merivs: %s\n", command.error.c_str());
            std::fputs(usage().c_str(), stderr);
            return merivs::exit_status::kRefused;
        case Action::kBatch:
            return run_batch_mode(command.batch_args);
        case Action::kScreens:
            break;
    }

    std::unique_ptr<merivs::Terminal> terminal;
    try {
        terminal = merivs::Terminal::open();
    } catch (const merivs::Failure& refusal) {
        std::fprintf(stderr, "merivs: %s\n", refusal.what());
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
    int status = merivs::exit_status::kFailed;
    try {
        status = merivs::run_program(app);
    } catch (const merivs::Terminal::LeaveRequested& leave) {
        status = leave.status;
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
