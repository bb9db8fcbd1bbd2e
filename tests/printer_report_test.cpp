/*
 * Checks the printed report at two levels. The PrinterReport tests call report_to_printer on a
 * headless console with scripted keys, then compare the bytes collected by its in-memory printer,
 * the panel left on the screen and the console's colours. The expected listing is joined from
 * small column helpers. The SystemPrinterPort tests send jobs through the real port, write() first
 * and then finish(), to files, shell commands and device nodes; the last test puts that port
 * behind a console.
 */
#include "reports/printer_report.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/printer_port.h"
#include "reports/report_pages.h"
#include "support/headless.h"
#include "support/report_example.h"
#include "support/temp_dir.h"
#include "toolkit/failure.h"
#include "toolkit/keys.h"
#include "toolkit/user_colors.h"

namespace merivs {
namespace {

using testing::Columns;
using testing::TempDir;

// Neither number is 0 or 7, the panel's colours, so a panel colour left behind on the console
// would show up in the checks.
constexpr UserColors kColors{14, 1};
constexpr std::string_view kCrLf = "\r\n";

std::string line(const Columns& columns) {
    return columns.text() + std::string(kCrLf);
}
std::string empty_lines(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += kCrLf;
    return lines;
}
// A 15-character figure from column 54 ends at column 68, and so do the amounts of
// category_line(), whose 16 characters start with the "$" at column 53.
std::string figure_line(std::string_view label, char mark, std::string_view figure) {
    return line(Columns().at(12, label).at(53, std::string(1, mark)).at(54, figure));
}
std::string category_line(char letter, std::string_view rate, std::string_view debt) {
    const std::string l(1, letter);
    return line(
        Columns().at(15, "Int Rate").at(24, l).at(27, rate).at(43, "Debt").at(48, l).at(53, debt));
}
std::string ratio_line(char letter, std::string_view ratio) {
    return line(Columns()
                    .at(15, "Debt")
                    .at(20, std::string(1, letter))
                    .at(22, "to Equity Ratio")
                    .at(38, ratio));
}
std::string result_line(std::string_view label, std::string_view result) {
    return line(Columns().at(12, label).at(47, result));
}

// The listing of the three-category example up to the footnotes.
std::string listing_body() {
    // The numbers hang together: debts of 100, 200 and 300 over equity of 1000 give 0.10, 0.20 and
    // 0.30, which add up to 0.60. The four empty lines at the end belong to the body, so they are
    // expected even when no footnote follows.
    return figure_line("Equity", '$', "        1000.00") +
           figure_line("Dividends", '$', "          40.00") +
           figure_line("Earnings After Dividends", '$', "          60.00") +
           figure_line("Beginning-of-Period Assets", '$', "        1000.00") +
           figure_line("Earnings Before Interest and Taxes", '$', "         150.00") +
           empty_lines(1) + figure_line("Tax Rate (decimal percentage)", '%', "           0.34") +
           empty_lines(1) + category_line('A', "% 0.05", "$         100.00") +
           category_line('B', "% 0.06", "$         200.00") +
           category_line('C', "% 0.07", "$         300.00") + empty_lines(1) +
           ratio_line('A', "    0.10") + ratio_line('B', "    0.20") + ratio_line('C', "    0.30") +
           empty_lines(1) + result_line("Total Debt to Equity Ratio", "     0.60") +
           empty_lines(1) + result_line("EOA (EBIT on Assets)", "     0.15") + empty_lines(1) +
           result_line("Earnings Retention Ratio", "     1.50") + empty_lines(1) +
           result_line("Sustainable Growth Rate", "     0.20") + empty_lines(4);
}

std::string title_line() {
    return line(Columns().at(12, "MERIVANTHOLM SUSTAINABLE-GROWTH ANALYSIS"));
}

class PrinterReport : public ::testing::Test {
  protected:
    // Starts the console in the same colours that run() hands over, so a test can tell that they
    // are back after the panel.
    void SetUp() override { hc.console.set_color(kColors.user_fg, kColors.user_bg); }
    void run() { report_to_printer(hc.console, data, titles, kColors); }

    testing::HeadlessConsole hc;
    AnalysisData data = testing::three_category_analysis();
    ReportTitles titles = testing::full_titles();
};

// The one scripted key answers the wait after printing; remaining() at 0 proves that it was taken.
TEST_F(PrinterReport, ListingByteForByte) {
    hc.keys.type("x");
    run();
    const std::string expected =
        empty_lines(4) + title_line() + empty_lines(1) + line(Columns().at(12, "For Acme Tools")) +
        empty_lines(1) + line(Columns().at(12, "Year 1990")) + empty_lines(2) + listing_body() +
        line(Columns().at(12, "Figures in dollars")) + line(Columns().at(12, "Unaudited"));
    EXPECT_EQ(hc.printer.printed, expected);
    EXPECT_EQ(hc.printer.jobs, 1);
    EXPECT_EQ(hc.keys.remaining(), 0u);
}

// Without titles, three empty lines part the heading from the body; the full listing has six lines
// there, four of them empty.
TEST_F(PrinterReport, EmptyTitlesListing) {
    titles = {};
    hc.keys.type("x");
    run();
    EXPECT_EQ(hc.printer.printed, empty_lines(4) + title_line() + empty_lines(3) + listing_body());
}

// The panel is still on the screen when run() returns, so its cells read 0 on 7 while the
// console's current colours are the user's again.
TEST_F(PrinterReport, PanelStaysWhileThePrinterWorksThenAKeyEndsIt) {
    hc.keys.type(keys::kPageDown);
    run();
    EXPECT_EQ(hc.row(2, 3, 40), "\xDA" + std::string(36, '\xC4') + "\xBF");
    EXPECT_EQ(hc.row(3, 5, 38), "Sending report to printer on LPT1.");
    EXPECT_EQ(hc.row(5, 5, 30), "Press any key to continue.");
    EXPECT_EQ(hc.row(8, 5, 18), "PRINTER REPORT");
    EXPECT_EQ(hc.cell(3, 5).fg, 0);
    EXPECT_EQ(hc.cell(3, 5).bg, 7);
    EXPECT_EQ(hc.console.fg(), kColors.user_fg);
    EXPECT_EQ(hc.console.bg(), kColors.user_bg);
    EXPECT_EQ(hc.keys.remaining(), 0u);
}

// The key counts as struck before the wait begins and must still end it. If it were discarded, the
// wait would find the script empty and throw.
TEST_F(PrinterReport, KeyStruckWhilePrintingEndsTheWait) {
    hc.keys.type_now("x");
    EXPECT_NO_THROW(run());
    EXPECT_EQ(hc.printer.jobs, 1);
}

TEST_F(PrinterReport, FailingPrinterIsReportedAndTheNextJobIsWhole) {
    hc.printer.fail_with = failure::kDeviceUnavailable;
    hc.keys.type("x");  // the notice's key; no second wait follows
    run();
    EXPECT_EQ(hc.row(3, 5, 22), "Device unavailable");
    EXPECT_EQ(hc.row(8, 5, 18), "PRINTER REPORT");
    EXPECT_EQ(hc.console.fg(), kColors.user_fg);
    EXPECT_EQ(hc.console.bg(), kColors.user_bg);
    EXPECT_EQ(hc.keys.remaining(), 0u);
    EXPECT_TRUE(hc.printer.printed.empty());

    // Runs the same console again and compares it with a fresh one: text left over from the failed
    // job would make the two listings differ.
    hc.printer.fail_with.clear();
    hc.keys.type("x");
    run();
    testing::HeadlessConsole fresh;
    fresh.keys.type("x");
    report_to_printer(fresh.console, data, titles, kColors);
    EXPECT_EQ(hc.printer.printed, fresh.printer.printed);
}

// Sends one whole job and returns the message of the Failure it raised, or an empty string when
// both calls succeed. A throw from write() skips finish().
std::string failure_of(SystemPrinterPort& port, std::string_view job) {
    try {
        port.write(job);
        port.finish();
    } catch (const Failure& failure) {
        return failure.what();
    }
    return {};
}

TEST(SystemPrinterPort, DestinationDefaultsToTheSpooler) {
    // An `lp` of the test's own, found first on the search path.
    const TempDir dir(TempDir::Enter::kNo);
    TempDir::write(dir / "lp", "#!/bin/sh\ncat >> '" + (dir / "spooled").string() + "'\n");
    // The shell can run the script by name only with the execute permission.
    std::filesystem::permissions(dir / "lp", std::filesystem::perms::owner_all);
    // Copied before setenv runs, because the pointer from getenv may not stay valid once the
    // environment changes.
    const std::string search_path = std::getenv("PATH");
    ::setenv("PATH", (dir.path().string() + ":" + search_path).c_str(), 1);
    // An absent destination and an empty one must both lead to lp. The script appends, so the two
    // jobs end up one after the other.
    for (const std::optional<std::string>& unset :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        SystemPrinterPort port(unset);
        EXPECT_EQ(failure_of(port, "job\r\n"), "");
    }
    ::setenv("PATH", search_path.c_str(), 1);
    EXPECT_EQ(TempDir::read(dir / "spooled"), "job\r\njob\r\n");
}

TEST(SystemPrinterPort, FileIsCreatedAndEachJobAppended) {
    const TempDir dir(TempDir::Enter::kNo);
    SystemPrinterPort port((dir / "printer.out").string());
    EXPECT_EQ(failure_of(port, "first\r\n"), "");
    EXPECT_EQ(failure_of(port, "second\r\n"), "");
    EXPECT_EQ(TempDir::read(dir / "printer.out"), "first\r\nsecond\r\n");
}

// The leading bar marks the rest as a shell command; the quotes keep a path with blanks in one
// piece.
TEST(SystemPrinterPort, CommandGetsTheJobOnItsStandardInput) {
    const TempDir dir(TempDir::Enter::kNo);
    SystemPrinterPort port("|cat > '" + (dir / "spooled").string() + "'");
    const std::string job(200000, 'x');  // more than a pipe holds
    EXPECT_EQ(failure_of(port, job), "");
    EXPECT_EQ(TempDir::read(dir / "spooled"), job);
}

// The job is larger than a default Linux pipe of 64 KiB, so a command that never reads cannot
// leave all of it unnoticed in the buffer. A missing command must still be told apart from one
// that runs and fails: a shell reports the first with status 127, unlike the 3 of "exit 3".
TEST(SystemPrinterPort, FailuresCarryTheDeviceMessages) {
    const TempDir dir(TempDir::Enter::kNo);
    const struct {
        std::string destination;
        std::string message;
    } cases[] = {
        {(dir / "missing" / "printer.out").string(), failure::kDeviceUnavailable},
        {"/dev/merivs-no-such-printer", failure::kDeviceUnavailable},
        {"|exit 3", failure::kDeviceIoError},
        {"|merivs-no-such-command", failure::kDeviceUnavailable},
        // Never reads: the writes meet a closed pipe, which must not end the program.
        {"|true", failure::kDeviceIoError},
        {"/dev/full", failure::kDeviceIoError},
    };
    for (const auto& c : cases) {
        SystemPrinterPort port(c.destination);
        EXPECT_EQ(port.first_failure(), "");
        EXPECT_EQ(failure_of(port, std::string(200000, 'x')), c.message) << c.destination;
        // The first message is kept for the note at exit.
        EXPECT_EQ(port.first_failure(), c.message) << c.destination;
    }
    // With enough rights, opening the path in create mode would leave an ordinary file under /dev.
    EXPECT_FALSE(std::filesystem::exists("/dev/merivs-no-such-printer"));
}

// HeadlessConsole brings its own printer, so the console is put together by hand around the real
// port. The short listing may fit in the pipe, in which case the failure shows only in the
// command's exit status.
TEST(SystemPrinterPort, FailingCommandIsReportedInThePanel) {
    testing::HeadlessKeys keys;
    testing::HeadlessDisplay display;
    testing::MemoryFileStore files;
    SystemPrinterPort port("|exit 3");
    Console console(keys, display, port, files);
    console.set_color(kColors.user_fg, kColors.user_bg);
    keys.type("x");
    const AnalysisData data = testing::three_category_analysis();
    report_to_printer(console, data, testing::full_titles(), kColors);
    EXPECT_EQ(testing::row_text(console.screen(), 3, 5, 20), "Device I/O error");
    EXPECT_EQ(testing::row_text(console.screen(), 8, 5, 18), "PRINTER REPORT");
    EXPECT_EQ(keys.remaining(), 0u);
}

}  // namespace
}  // namespace merivs
