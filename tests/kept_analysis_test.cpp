#include "analysis/kept_analysis.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/analysis_file.h"
#include "analysis/analysis_file_writer.h"
#include "shell/app.h"
#include "shell/program.h"
#include "support/headless.h"
#include "toolkit/failure.h"
#include "toolkit/keys.h"

namespace merivs {
namespace {

using testing::HeadlessConsole;
using testing::HeadlessKeys;
using testing::ScriptExhausted;

// A hand-written file: comments, blank lines, its own order and spellings.
constexpr const char* kExample =
    "# Example's first half, from the audited statements.\n"
    "company_name = Example, Inc\n"
    "\n"
    "  equity   = 1000.00\n"
    "tax_rate = 0.340   \n"
    "dividends = 40\n"
    "earnings_after_dividends = 60\n"
    "beginning_assets = 1000\n"
    "ebit = 150\n"
    "# two loans\n"
    "debt = 100,200\n"
    "interest_rate = 0.05 , 0.06\n";

// `text` with its first `from` replaced by `to`.
std::string with(std::string text, std::string_view from, std::string_view to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// ENTER on Enter Data and at its form; the bar stands on Print Report.
void start_entry(HeadlessKeys& keys) {
    keys.type(keys::kUp);
    keys.type(keys::kEnter);
    keys.type(keys::kEnter);
}

// Through the questions after the debts: equity `equity`, the rest kept, then Y.
void finish_entry(HeadlessKeys& keys, const std::string& equity) {
    keys.type_line(equity);
    for (int question = 0; question < 7; ++question) keys.type(keys::kEnter);
    keys.type_line("y");
}

// An entry that changes the equity to 2000 and keeps every other figure.
void change_equity(HeadlessKeys& keys) {
    start_entry(keys);
    for (int question = 0; question < 3; ++question) keys.type(keys::kEnter);
    finish_entry(keys, "2000");
}

// Print Report and each title kept, to the destination menu.
void keep_titles(HeadlessKeys& keys) {
    keys.type(keys::kEnter);
    for (int title = 0; title < 4; ++title) keys.type(keys::kEnter);
}

// The program started as `merivs acme.txt` on the example, over a headless console.
class KeptAnalysisTest : public ::testing::Test {
  protected:
    KeptAnalysisTest() { open(kExample); }

    void open(const std::string& text) {
        hc.files.files["acme.txt"] = text;
        const AnalysisFile file = parse_analysis_file(text);
        app.kept =
            KeptAnalysis{"acme.txt", file.data, file.titles, text, hc.files.version_of("acme.txt")};
        app.titles = screen_titles(file.titles);
    }
    void run_until_idle() { EXPECT_THROW(run_program(app), ScriptExhausted); }
    std::string saved() const {
        const auto file = hc.files.files.find("acme.txt");
        return file == hc.files.files.end() ? "" : file->second;
    }
    // The replacements of the file the run made.
    int saves() const { return hc.files.faults.passed() / 2; }

    HeadlessConsole hc;
    App app{hc.console};
};

TEST_F(KeptAnalysisTest, StartsComputedWithTheBarOnPrintReport) {
    run_until_idle();
    EXPECT_EQ(app.menu_row, 9);
    EXPECT_EQ(hc.cell(9, 4), (Cell{'P', 15, 0}));
    EXPECT_NE(app.data.growth_rate, 0.0f);
    EXPECT_EQ(saves(), 0);
}

// Only the changed figure's text changes; comments, blanks, order and the
// other figures' spellings stay.
TEST_F(KeptAnalysisTest, ConfirmedEntryRewritesOnlyTheChangedFigure) {
    change_equity(hc.keys);
    run_until_idle();
    EXPECT_EQ(saved(), with(kExample, "1000.00", "2000"));
    EXPECT_EQ(app.menu_row, 9);
    EXPECT_EQ(app.data.equity, 2000.0f);
}

// ENTER at every question of an entry and of the titles, then X: nothing
// is written, and nothing asks before leaving.
TEST_F(KeptAnalysisTest, EnterThroughEveryQuestionWritesNothing) {
    start_entry(hc.keys);
    for (int question = 0; question < 3; ++question) hc.keys.type(keys::kEnter);
    finish_entry(hc.keys, "");
    keep_titles(hc.keys);
    hc.keys.type(keys::kEnter);  // the destination menu, back to the main menu
    hc.keys.type("X");
    EXPECT_EQ(run_program(app), 0);
    EXPECT_EQ(saves(), 0);
    EXPECT_EQ(saved(), kExample);
}

// The file lacks a subtitle: the one typed goes on a line added at its end.
TEST_F(KeptAnalysisTest, CompletedTitlesAreSavedBeforeTheReport) {
    hc.keys.type(keys::kEnter);  // Print Report
    hc.keys.type(keys::kEnter);  // the company name, comma and all, kept
    hc.keys.type_line("FY 2026");
    hc.keys.type(keys::kEnter);
    hc.keys.type(keys::kEnter);
    run_until_idle();
    EXPECT_EQ(hc.row(3, 5, 19), "Send report to:");
    EXPECT_EQ(saved(), std::string(kExample) + "subtitle = FY 2026\n");
}

// A failed save says so and loses nothing: the record holds the new
// figures, the file its old bytes, and the next save writes them.
TEST_F(KeptAnalysisTest, FailedSaveShowsThePanelAndKeepsTheRecord) {
    hc.files.fail_write = failure::kPermissionDenied;
    change_equity(hc.keys);
    run_until_idle();
    EXPECT_EQ(hc.row(3, 5, 44), "acme.txt is not saved: Permission denied");
    EXPECT_EQ(hc.row(8, 5, 17), "ANALYSIS FILE");
    EXPECT_EQ(saved(), kExample);
    EXPECT_EQ(app.data.equity, 2000.0f);

    hc.files.fail_write.clear();
    hc.keys.type(" ");  // leaves the panel
    keep_titles(hc.keys);
    run_until_idle();
    EXPECT_EQ(saved(), with(kExample, "1000.00", "2000"));
}

TEST_F(KeptAnalysisTest, AFileTheUserMayNotWriteIsSaidToBeReadOnly) {
    hc.files.fail_write = failure::kReadOnly;
    change_equity(hc.keys);
    run_until_idle();
    EXPECT_EQ(hc.row(3, 5, 30), "acme.txt is read-only     ");
    EXPECT_EQ(hc.row(8, 5, 17), "ANALYSIS FILE");
}

// The example as read at start-up, then edited behind the program's back
// (another program, an editor) to hold another equity; then an entry of a
// new equity is confirmed.
struct EditedBehindItsBack {
    EditedBehindItsBack() {
        console.files.files["acme.txt"] = kExample;
        const AnalysisFile file = parse_analysis_file(kExample);
        program.kept = KeptAnalysis{"acme.txt", file.data, file.titles, kExample,
                                    console.files.version_of("acme.txt")};
        program.titles = screen_titles(file.titles);
        console.files.files["acme.txt"] = edited;
        change_equity(console.keys);
    }
    void run() { EXPECT_THROW(run_program(program), ScriptExhausted); }

    // The example with another equity, as an editor writes it.
    static std::string with_equity(const std::string& equity) {
        std::string text = kExample;
        const std::string old = "1000.00";
        return text.replace(text.find(old), old.size(), equity);
    }
    static float equity_in(const std::string& text) {
        return parse_analysis_file(text).data.equity;
    }
    const std::string edited = with_equity("3000");
    HeadlessConsole console;
    App program{console.console};
};

TEST(ChangedAnalysisFile, NothingIsWrittenUntilTheUserChooses) {
    EditedBehindItsBack run;
    run.console.keys.type("x");  // not one of the choices
    run.run();
    EXPECT_EQ(run.console.row(3, 5, 39), "acme.txt changed since it was read.");
    EXPECT_EQ(run.console.row(5, 5, 46), "R reload, O save over it, ESC keep editing");
    EXPECT_EQ(run.console.row(8, 5, 17), "ANALYSIS FILE");
    EXPECT_EQ(run.console.files.files["acme.txt"], run.edited);
}

// R: the record takes the file's figures; O: the file takes the record's;
// ESC: neither, and the next save asks again.
TEST(ChangedAnalysisFile, EachChoiceDoesWhatItSays) {
    const struct {
        std::string key;
        float file_equity;
        float record_equity;
    } cases[] = {
        {"r", 3000.0f, 3000.0f},
        {"O", 2000.0f, 2000.0f},
        {keys::kEscape, 3000.0f, 2000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EditedBehindItsBack run;
        run.console.keys.type(c.key);
        run.run();
        EXPECT_EQ(EditedBehindItsBack::equity_in(run.console.files.files["acme.txt"]),
                  c.file_equity);
        EXPECT_EQ(run.program.kept->typed->equity, c.record_equity);
        EXPECT_EQ(run.program.data.equity, c.record_equity);
        EXPECT_NE(run.console.row(3, 5, 39), "acme.txt changed since it was read.");

        // The next save: the titles, then the destination menu or the panel again.
        run.console.keys.type(keys::kEnter);
        for (int title = 0; title < 4; ++title) run.console.keys.type(keys::kEnter);
        run.run();
        const bool asked_again = c.key == keys::kEscape;
        EXPECT_EQ(run.console.row(3, 5, 39), asked_again ? "acme.txt changed since it was read."
                                                         : "Send report to:                    ");
    }
}

// X or Exit with a change the file lacks asks first: Y leaves with status
// 1, any other answer goes back to the menu.
TEST_F(KeptAnalysisTest, LeavingWithAnUnsavedChangeAsksFirst) {
    hc.files.fail_write = failure::kPermissionDenied;
    change_equity(hc.keys);
    hc.keys.type(" ");
    hc.keys.type("X");
    run_until_idle();
    EXPECT_EQ(hc.row(3, 5, 47), "acme.txt is not saved. Leave anyway (y/N)? ");
    EXPECT_EQ(hc.row(6, 5, 17), "ANALYSIS FILE");

    const std::vector<std::string> by_x = {"X"};
    const std::vector<std::string> by_exit = {keys::kDown, keys::kDown, keys::kDown, keys::kEnter};
    const struct {
        std::vector<std::string> leave;
        std::string answer;
        bool leaves;
    } cases[] = {
        {by_x, "y", true}, {by_x, "Y", true},  {by_exit, "y", true},
        {by_x, "", false}, {by_x, "n", false}, {by_exit, "yes", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.leave.size() == 1 ? "X, " : "Exit, ") + c.answer);
        HeadlessConsole other;
        App run(other.console);
        other.files.files["acme.txt"] = kExample;
        run.kept = KeptAnalysis{"acme.txt", app.kept->typed, app.kept->titles, kExample,
                                other.files.version_of("acme.txt")};
        other.files.fail_write = failure::kPermissionDenied;
        change_equity(other.keys);
        other.keys.type(" ");
        for (const std::string& key : c.leave) other.keys.type(key);
        other.keys.type_line(c.answer);
        if (c.leaves) {
            EXPECT_EQ(run_program(run), 1);
        } else {
            EXPECT_THROW(run_program(run), ScriptExhausted);
            EXPECT_EQ(other.row(3, 4, 8), "About");
        }
        EXPECT_EQ(other.files.files.at("acme.txt"), kExample);
    }
}

// A title with characters the screen cannot show keeps them while another
// title is edited, and while it is itself edited elsewhere; a typed
// character is the one its key shows.
TEST_F(KeptAnalysisTest, TitlesKeepTheCharactersNotEdited) {
    const std::string company = "Bj\u00f8rn & S\u00f8n \u2013 \u00d8deg\u00e5rd AS";
    open(with(kExample, "Example, Inc", company) + "subtitle = 5 \u20ac caf\u00e9\n");
    EXPECT_EQ(app.titles.company_name, "Bj?rn & S?n ? ?deg\x86rd AS");
    hc.keys.type(keys::kEnter);  // Print Report
    hc.keys.type(keys::kEnter);  // the company name kept
    hc.keys.type(keys::kEnd);    // the subtitle: its last character deleted, a letter typed
    hc.keys.type(keys::kBackspace);
    hc.keys.type_line("\x82");
    hc.keys.type_line("\x82t\x82");  // footnote 1, typed afresh
    hc.keys.type(keys::kEnter);
    run_until_idle();
    AnalysisFile file = parse_analysis_file(saved());
    EXPECT_EQ(file.titles.company_name, company);
    EXPECT_EQ(file.titles.subtitle, "5 \u20ac caf\u00e9");
    EXPECT_EQ(file.titles.footnote1, "\u00e9t\u00e9");

    hc.keys.type(keys::kEnter);  // Print Report again: the company name edited at both ends
    hc.keys.type(keys::kHome);
    hc.keys.type(keys::kDelete);
    hc.keys.type_chars("\x8e");  // Ä
    hc.keys.type(keys::kEnd);
    hc.keys.type_line(" Ltd");
    for (int title = 0; title < 3; ++title) hc.keys.type(keys::kEnter);
    run_until_idle();
    file = parse_analysis_file(saved());
    EXPECT_EQ(file.titles.company_name,
              "\u00c4j\u00f8rn & S\u00f8n \u2013 \u00d8deg\u00e5rd AS Ltd");
    EXPECT_EQ(app.titles.company_name, "\x8ej?rn & S?n ? ?deg\x86rd AS Ltd");
}

// Typing the name of the analysis file, of the settings file or of an
// information page as a disk report's is refused and writes nothing.
TEST_F(KeptAnalysisTest, DiskReportRefusesTheProgramsOwnFiles) {
    hc.files.files["merivs.cfg"] = std::string("\x0f\0\x0c\0", 4);
    hc.files.files["MERIVS1.TXT"] = "About the program\r\n";
    const std::pair<std::string, std::string> cases[] = {
        {"acme.txt", "acme.txt is the analysis file; the report needs another name"},
        {"./acme.txt", "./acme.txt is the analysis file; the report needs another name"},
        {"merivs.cfg", "merivs.cfg is the settings file; the report needs another name"},
        {"MERIVS1.TXT", "MERIVS1.TXT is an information page; the report needs another name"},
    };
    const auto before = hc.files.files;
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        keep_titles(hc.keys);
        hc.keys.type("D");
        hc.keys.type_line(name);
        run_until_idle();
        EXPECT_EQ(hc.row(3, 5, 4 + static_cast<int>(message.size())), message);
        EXPECT_EQ(hc.row(8, 5, 15), "DISK REPORT");
        EXPECT_EQ(hc.files.files, before);
        hc.keys.type(" ");
    }
    // Another name is written, as UTF-8: the key 0x82 is code page 437's \u00e9.
    keep_titles(hc.keys);
    hc.keys.type("D");
    hc.keys.type_line("caf\x82.txt");
    run_until_idle();
    EXPECT_EQ(hc.files.files.count("caf\u00e9.txt"), 1u);
}

// A file that holds nothing yet is a new analysis: the first save writes
// it as a new file is written.
TEST_F(KeptAnalysisTest, AnEmptyFileIsANewAnalysis) {
    hc.files.files["acme.txt"] = "";
    app.kept = KeptAnalysis{"acme.txt", std::nullopt, {}, "", hc.files.version_of("acme.txt")};
    app.titles = {};
    hc.keys.type(keys::kDown);  // to Enter Data, from About
    for (int i = 0; i < 4; ++i) hc.keys.type(keys::kDown);
    hc.keys.type(keys::kEnter);
    hc.keys.type(keys::kEnter);
    for (const char* figure : {"1", "100", "1000", "0.34", "40", "0.05", "60", "1000", "150"})
        hc.keys.type_line(figure);
    hc.keys.type_line("y");
    run_until_idle();
    ASSERT_TRUE(app.kept->typed);
    EXPECT_EQ(saved(), analysis_file_text(*app.kept->typed, {}));
}

TEST_F(KeptAnalysisTest, WithoutAFileNothingIsOfferedOrSaved) {
    App plain(hc.console);
    for (int i = 0; i < 5; ++i) hc.keys.type(keys::kDown);
    hc.keys.type(keys::kEnter);
    hc.keys.type(keys::kEnter);
    EXPECT_THROW(run_program(plain), ScriptExhausted);
    EXPECT_EQ(hc.row(3, 61, 64), "?   ");
    EXPECT_EQ(saves(), 0);
}

TEST(AnalysisDownloadName, TheCompanyNameMadeSafe) {
    const std::pair<std::string, std::string> cases[] = {
        {"Example Manufacturing Co.", "Example-Manufacturing-Co.txt"},
        {"Smith, Jones & Co", "Smith-Jones-Co.txt"},
        {"../../etc/passwd", "etc-passwd.txt"},
        {"Caf\u00e9 M\u00fcnchen", "Caf-M-nchen.txt"},
        {"", "analysis.txt"},
        {"  \u20ac \"", "analysis.txt"},
        {std::string(70, 'x'), std::string(60, 'x') + ".txt"},
    };
    for (const auto& [company, file] : cases) EXPECT_EQ(analysis_download_name(company), file);
}

// What batch mode refuses, and a file whose calculation overflows.
TEST(ReadKeptAnalysis, RefusesWhatBatchModeRefuses) {
    EXPECT_EQ(read_kept_analysis(kExample).titles.company_name, "Example, Inc");
    const auto refusal = [](const std::string& text) -> std::string {
        try {
            read_kept_analysis(text);
        } catch (const InputError& error) {
            return std::to_string(error.line()) + ": " + error.what();
        }
        return "accepted";
    };
    EXPECT_EQ(refusal("equity = x\n"), "1: equity: \"x\" is not a figure");
    for (const char* empty : {"", "\n", " \r\n\t\n"}) EXPECT_TRUE(holds_no_analysis(empty));
    for (const char* text : {"# a comment\n", "\xEF\xBB\xBF", "x"})
        EXPECT_FALSE(holds_no_analysis(text));
    EXPECT_EQ(refusal(std::string(kAnalysisFileLimit + 1, '#')), "0: larger than 1 MiB");
    const std::string overflowing =
        "equity = 0\ntax_rate = 0\ndividends = 0\nearnings_after_dividends = 100000000\n"
        "beginning_assets = 0\nebit = 100000000\ndebt = 100000000\ninterest_rate = 0\n";
    EXPECT_TRUE(refusal(overflowing).starts_with("0: Overflow")) << refusal(overflowing);
    for (const char* table : {"book.csv", "BOOK.CSV", "a.Csv"}) EXPECT_TRUE(names_a_table(table));
    for (const char* file : {"book.txt", "csv", "book.csv.txt"}) EXPECT_FALSE(names_a_table(file));
}

}  // namespace
}  // namespace merivs
