/*
 * Chooses from the arguments between the usage text, the version, batch mode and the interactive
 * screens, and turns the result into the exit status. The first three return before a terminal is
 * opened. For the screens, main builds the terminal, printer, console and app in that order, since
 * the later objects work through the earlier ones, and hands the app to run_program. Both returns
 * after run_program restore the terminal first.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "platform/fd_io.h"
#include "platform/printer_port.h"
#include "platform/terminal.h"
#include "shell/app.h"
#include "shell/program.h"
#include "toolkit/console.h"

namespace {

constexpr const char* kUsage =
    "Usage: merivs [M]\n"
    "       merivs --batch [--format listing|disk|json|csv] [--crlf] [--explain] FILE...\n"
    "Merivantholm Sustainable-Growth Analysis: sustainable growth rate from a\n"
    "company's debts, equity, taxes, dividends and earnings, with a report on\n"
    "screen, printer or disk.\n"
    "\n"
    "  M          frame the title area of the main screen\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Batch mode reads one analysis per FILE (- for standard input) and writes to\n"
    "standard output, without the terminal or any of the program's files:\n"
    "  --format listing  the printer report, LF line ends (the default)\n"
    "  --format disk     the bytes of the disk report\n"
    "  --format json     every input and result, as numbers and as report text\n"
    "  --format csv      a header row and one row per FILE\n"
    "  --crlf            CR LF line ends (listing and csv)\n"
    "  --explain         how the growth rate is made up, and warnings on the inputs\n"
    "Exit status: 0 done, 1 a calculation overflowed, 2 a bad command line or FILE.\n"
    "\n"
    "Runs in a terminal of at least 80x25. Reads merivs.cfg and the information\n"
    "files merivs1.txt .. merivs5.txt and merivs.hlp from the current directory.\n"
    "MERIVS_PRINTER names the printer: a file or device, or |command (default |lp).\n";

// The command line after the program name, as one text.
std::string command_tail(int argc, char** argv) {
    // Arguments are joined by single blanks: "a" and "b" give "a b", and no arguments give "".
    // Blanks inside an argument are kept unmarked, so the original split cannot be recovered from
    // the result.
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        tail += argv[i];
    }
    return tail;
}

// Expects argv[1] to be --batch, so the arguments start at argv + 2; with nothing after --batch
// the list is empty.
int run_batch_mode(int argc, char** argv) {
    merivs::BatchRun run;
    try {
        // The whole run is collected in memory before anything is written, so an exception here
        // leaves standard output empty.
        run = merivs::run_batch(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "merivs: internal error: %s\n", error.what());
        return 1;
    }
    if (const merivs::fd_io::WriteResult sent = merivs::fd_io::write_all(STDOUT_FILENO, run.out);
        !sent.ok()) {
        // The messages of the run still go out, ahead of the write error, and the status becomes 1
        // whatever run.status says.
        const int error = sent.error;
        std::fputs(run.err.c_str(), stderr);
        std::fprintf(stderr, "merivs: standard output: %s\n", std::strerror(error));
        return 1;
    }
    std::fputs(run.err.c_str(), stderr);
    return run.status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("merivs %s\n", MERIVS_VERSION);
        return 0;
    }

    // The count is tested first because argv[1] is null when there are no arguments.
    if (argc >= 2 && std::strcmp(argv[1], "--batch") == 0) return run_batch_mode(argc, argv);

    std::string error;
    std::unique_ptr<merivs::Terminal> terminal = merivs::Terminal::open(error);
    if (!terminal) {
        std::fprintf(stderr, "merivs: %s\n", error.c_str());
        return 2;
    }
    // An unset variable gives a null pointer, from which no std::string may be built, so it
    // becomes nullopt; a set variable is passed on as it stands, even when empty.
    const char* destination = std::getenv("MERIVS_PRINTER");
    merivs::SystemPrinterPort printer(destination ? std::optional<std::string>(destination)
                                                  : std::nullopt);
    // The terminal is passed twice, as the key source and as the display. The console keeps
    // references to it, so the terminal must outlive the console.
    merivs::Console console(*terminal, *terminal, printer);
    merivs::App app(console, command_tail(argc, argv));
    // Stays 1 when the terminal closes, because that handler assigns nothing.
    int status = 1;
    try {
        status = merivs::run_program(app);
    } catch (const merivs::TerminalClosed&) {
        // Nobody is left to read a message.
    } catch (const std::exception& fault) {
        // A fault of the program itself: said once the terminal is back.
        terminal->restore();
        std::fprintf(stderr, "merivs: internal error: %s\n", fault.what());
        return 1;
    }
    terminal->restore();
    return status;
}
