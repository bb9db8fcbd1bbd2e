// Every point at which the file store or the printer can fail, for each
// thing the user does that reaches one: with the Nth call failing, and with
// every call from the Nth on failing, for every N the action goes through,
// the user is shown the failure, the run goes on to its normal end, and no
// file or print job is lost or left half made. Batch mode's standard output
// likewise: every write of it failing ends the run with its message.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/analysis_file.h"
#include "analysis/figure_fields.h"
#include "analysis/kept_analysis.h"
#include "shell/app.h"
#include "shell/menu.h"
#include "shell/program.h"
#include "support/batch_harness.h"
#include "support/headless.h"
#include "support/temp_dir.h"
#include "toolkit/failure.h"
#include "toolkit/keys.h"
#include "toolkit/program_exit.h"

namespace merivs {
namespace {

using testing::FailNth;
using testing::HeadlessKeys;
using testing::MemoryFileStore;
using testing::MemoryPrinter;
using testing::StringOutput;

constexpr const char* kFault = failure::kDeviceIoError;
const std::string kDown = keys::kDown;
const std::string kEnter = keys::kEnter;

enum class Device { kFiles, kPrinter };

using Files = std::map<std::string, std::string>;

// One row of the sweep: an action and the device whose calls fail in it.
struct FaultSweep {
    const char* name;
    Device device;
    // The file store's files at start-up.
    Files files;
    // What the user types at the main menu; the run then ends on X (and Y
    // where a kept analysis is not saved). A blank follows the keys: the key
    // a failure's notice waits for, which the menu ignores when there was none.
    std::vector<std::string> keys;
    // Whether the points are counted from start-up, which reports nothing
    // (the run starts in the default colours), instead of from the first key.
    bool at_start_up = false;
    // Whether the run keeps its analysis in kKeptFile, as `merivs acme.txt`.
    bool kept = false;
};

constexpr const char* kKeptFile = "acme.txt";
constexpr const char* kKeptAnalysis =
    "company_name = Acme\nequity = 1000\ntax_rate = 0.34\ndividends = 40\n"
    "earnings_after_dividends = 60\nbeginning_assets = 1000\nebit = 150\ndebt = 100\n"
    "interest_rate = 0.05\n";

// The colour file holding the pair fg on bg, an information page
// and an earlier disk report.
Files stored_files(char fg, char bg) {
    return {{"merivs.cfg", {fg, '\0', bg, '\0'}},
            {"merivs1.txt", "About the program\r\n"},
            {"report.txt", "an earlier report\r\n"}};
}

// The downs that take the bar from the first entry of the main menu to the
// one that does `action`.
std::vector<std::string> down_to(menu::Action action) {
    std::vector<std::string> keys;
    for (const menu::Entry& entry : menu::kEntries) {
        if (entry.action == action) return keys;
        keys.push_back(kDown);
    }
    throw std::logic_error("no entry of the main menu does that");
}

// From the bar on "Print Report": the report with its titles kept, sent to
// `destination`, a disk report to report.txt.
std::vector<std::string> report(const std::string& destination) {
    std::vector<std::string> keys = {kEnter};
    for (int title = 0; title < 4; ++title) keys.push_back(kEnter);
    keys.push_back(destination);
    if (destination == "D") {
        for (const char c : std::string("report.txt")) keys.emplace_back(1, c);
        keys.push_back(kEnter);
    }
    return keys;
}

std::vector<std::string> joined(std::vector<std::string> first,
                                const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// The keys of `first`, then a blank for a notice, then those of `then`.
std::vector<std::string> followed(std::vector<std::string> first,
                                  const std::vector<std::string>& then) {
    first.emplace_back(" ");
    return joined(std::move(first), then);
}

std::vector<FaultSweep> sweeps() {
    const Files stored = stored_files(14, 1);
    const std::vector<std::string> to_print_report = down_to(menu::Action::kPrintReport);
    const std::vector<std::string> disk = joined(to_print_report, report("D"));
    const std::vector<std::string> printer = joined(to_print_report, report("P"));
    Files kept = stored;
    kept[kKeptFile] = kKeptAnalysis;
    // From "Print Report", where a kept analysis starts: Enter Data, every
    // figure but the equity kept, Y.
    std::vector<std::string> entry = {keys::kUp, kEnter, kEnter, kEnter, kEnter, "2", kEnter};
    for (int question = 0; question < 6; ++question) entry.push_back(kEnter);
    entry.insert(entry.end(), {"y", kEnter});
    // The blank after the titles leaves a failure's notice, or is passed
    // over by the destination menu, which ENTER leaves.
    const std::vector<std::string> titles = {kEnter, "B",    kEnter, kEnter,
                                             kEnter, kEnter, " ",    kEnter};
    return {
        {"the colour file at start-up", Device::kFiles, stored, {}, true},
        {"the analysis file after an entry", Device::kFiles, kept, entry, false, true},
        {"the analysis file after the titles", Device::kFiles, kept, titles, false, true},
        // An equal pair gives way to the default pair, which is not written at start-up.
        {"the colour file repaired at start-up", Device::kFiles, stored_files(5, 5), {}, true},
        {"the colour file on a colour change", Device::kFiles, stored, {"R"}},
        {"the information page", Device::kFiles, stored, {kEnter}},
        {"the disk report", Device::kFiles, stored, disk},
        {"the printer report", Device::kPrinter, stored, printer},
        // Twice, the same bytes each time: a device that stays failed fails
        // the second time too, and is shown again.
        {"the colour file on two resets", Device::kFiles, stored, {"R", " ", "R"}},
        {"two disk reports", Device::kFiles, stored, followed(disk, report("D"))},
        {"two printer reports", Device::kPrinter, stored, followed(printer, report("P"))},
    };
}

// The keys of a run; the fault is armed as the main menu takes its first one.
class ArmingKeys : public KeySource {
  public:
    ArmingKeys(HeadlessKeys& keys, std::function<void()> arm) : keys_(keys), arm_(std::move(arm)) {}
    std::string wait_key() override {
        if (arm_) std::exchange(arm_, nullptr)();
        return keys_.wait_key();
    }
    std::string poll_key() override { return keys_.poll_key(); }
    void discard_pending() override { keys_.discard_pending(); }

  private:
    HeadlessKeys& keys_;
    std::function<void()> arm_;
};

// How often a shown screen came to hold the fault's message: the notices.
class WatchingDisplay : public Display {
  public:
    void present(const Screen& screen, int, int, bool) override {
        bool shows = false;
        for (int row = 1; row <= Screen::kRows && !shows; ++row)
            shows = testing::row_text(screen, row).find(kFault) != std::string::npos;
        if (shows && !showing_) ++faults_shown;
        showing_ = shows;
    }
    int faults_shown = 0;

  private:
    bool showing_ = false;
};

// One run of the program through a sweep's keys with the Nth failure point
// failing (none for 0), alone or with every one after it.
struct SweptRun {
    SweptRun(const FaultSweep& sweep, int fail_at, FailNth::Fails fails = FailNth::Fails::kOnce) {
        files.files = sweep.files;
        FailNth& faults = sweep.device == Device::kFiles ? files.faults : printer.faults;
        int first_point = 0;
        const auto arm = [&faults, &first_point, fail_at, fails] {
            first_point = faults.passed();
            if (fail_at > 0) faults.fail_call(fail_at, kFault, fails);
        };
        for (const std::string& key : sweep.keys) keys.type(key);
        keys.type(" ");
        keys.type("X");
        // A kept analysis that failed to save is left only after a Y, which fails the run.
        if (sweep.kept && fail_at > 0) keys.type_line("y");
        if (sweep.at_start_up) arm();
        ArmingKeys arming(keys, sweep.at_start_up ? std::function<void()>() : arm);
        Console console(arming, display, printer, files);
        App app(console);
        if (sweep.kept) {
            const AnalysisFile file = parse_analysis_file(kKeptAnalysis);
            app.kept = KeptAnalysis{kKeptFile, file.data, file.titles, kKeptAnalysis,
                                    files.version_of(kKeptFile)};
            app.titles = screen_titles(file.titles);
        }
        status = run_program(app);
        points = faults.passed() - first_point;
        data = app.data;
        colors = app.colors;
    }

    HeadlessKeys keys;
    WatchingDisplay display;
    MemoryPrinter printer;
    MemoryFileStore files;
    int status = -1;
    int points = 0;
    AnalysisData data;
    UserColors colors;
};

const std::pair<FailNth::Fails, std::string> kFailureModes[] = {
    {FailNth::Fails::kOnce, "failing at point "},
    {FailNth::Fails::kFromThenOn, "failing from point "},
};

void expect_same_figures(const AnalysisData& a, const AnalysisData& b) {
    for (const ScalarField& field : kScalarFields) EXPECT_EQ(a.*field.member, b.*field.member);
    for (const CategoryField& field : kCategoryFields) EXPECT_EQ(a.*field.table, b.*field.table);
    EXPECT_EQ(a.category_count(), b.category_count());
}

// Whether `printer` holds nothing but whole jobs of `clean`, whose jobs are
// all the same.
bool whole_jobs(const MemoryPrinter& printer, const MemoryPrinter& clean) {
    if (printer.printed.empty()) return true;
    if (clean.jobs == 0) return false;
    const std::string job = clean.printed.substr(0, clean.printed.size() / clean.jobs);
    std::string jobs;
    for (int count = 1; count <= clean.jobs; ++count)
        if ((jobs += job) == printer.printed) return true;
    return false;
}

TEST(FaultSweep, EveryFailurePointIsShownAndLosesNothing) {
    for (const FaultSweep& sweep : sweeps()) {
        SCOPED_TRACE(sweep.name);
        const SweptRun clean(sweep, 0);
        ASSERT_EQ(clean.status, 0);
        ASSERT_GT(clean.points, 0) << "the sweep reaches no failure point";
        const Files& before = sweep.files;
        for (const auto& [fails, how] : kFailureModes) {
            for (int n = 1; n <= clean.points; ++n) {
                SCOPED_TRACE(how + std::to_string(n));
                const SweptRun faulted(sweep, n, fails);
                EXPECT_EQ(faulted.status, sweep.kept ? 1 : 0);
                EXPECT_EQ(faulted.keys.remaining(), 0u);
                expect_same_figures(faulted.data, clean.data);
                // A pair that cannot be saved serves the run; one that cannot be
                // read gives way to the default pair.
                if (!sweep.at_start_up) {
                    // Once for a single failure; a device that stays failed
                    // may be met again, and is shown again.
                    if (fails == FailNth::Fails::kOnce) {
                        EXPECT_EQ(faulted.display.faults_shown, 1);
                    } else {
                        EXPECT_GE(faulted.display.faults_shown, 1);
                    }
                    EXPECT_EQ(faulted.colors.pair(), clean.colors.pair());
                }
                // Each file as it was, or as the run without a fault left it: never a part.
                std::set<std::string> names;
                for (const Files* files : {&before, &clean.files.files, &faulted.files.files})
                    for (const auto& [name, bytes] : *files) names.insert(name);
                for (const std::string& name : names) {
                    const auto stored = [&name](const Files& files) {
                        const auto file = files.find(name);
                        return file == files.end() ? std::optional<std::string>()
                                                   : std::optional<std::string>(file->second);
                    };
                    const std::optional<std::string> after = stored(faulted.files.files);
                    EXPECT_TRUE(after == stored(before) || after == stored(clean.files.files))
                        << name;
                }
                // Print jobs whole or not at all.
                EXPECT_TRUE(whole_jobs(faulted.printer, clean.printer));
            }
        }
    }
}

// ---- Batch mode's standard output --------------------------------------------

using testing::Outputs;

// What batch mode says when its standard output fails, as a full disk does.
constexpr const char* kNoSpace = "No space left on device";
constexpr const char* kOutputFailed = "merivs: standard output: No space left on device\n";

struct BatchSweep {
    const char* name;
    std::vector<std::string> args;
    Outputs outputs;
    // Where each analysis that reached the output shows `shown`, standard
    // error said `said` of it once before the failure: none is lost.
    const char* shown = nullptr;
    const char* said = nullptr;
};

// Two analysis files, one that is refused, and a table, also as standard
// input: enough of them for several shares of work, each written apart.
Files batch_inputs() {
    std::string table =
        "company_name,equity,tax_rate,dividends,earnings_after_dividends,beginning_assets,ebit,"
        "debt_A,interest_rate_A,debt_B,interest_rate_B\n";
    for (int copy = 0; copy < 10; ++copy)
        table +=
            "First,1000,0.34,40,60,1000,150,100,0.05,200,0.06\n"
            "Second,500,0.3,10,20,800,80,300,0.04,,\n"
            "Third,2000,0.25,100,300,2500,400,500,0.07,,\n";
    return {{kKeptFile, kKeptAnalysis},
            {"beta.txt",
             "equity = 500\ntax_rate = 0.3\ndividends = 10\n"
             "earnings_after_dividends = 20\nbeginning_assets = 800\nebit = 80\n"
             "debt = 300, 50\ninterest_rate = 0.04, 0.08\n"},
            {"bad.txt", "equity = a thousand\n"},
            {"rows.csv", table},
            {"-", table}};
}

// To a file, a table's rows go out in one pass, taken back if a row is
// refused; otherwise every input is checked before anything is written.
std::vector<BatchSweep> batch_sweeps() {
    std::vector<std::string> files;
    for (int copy = 0; copy < 9; ++copy) files.insert(files.end(), {kKeptFile, "beta.txt"});
    std::vector<std::string> with_bad = files;
    with_bad[9] = "bad.txt";
    const std::vector<std::string> one_thread = {"--jobs", "1"};
    return {
        {"a listing of files to a pipe", joined(one_thread, files), Outputs::kPipes},
        {"the disk report of files to a file", joined({"--format", "disk", "--jobs", "1"}, files),
         Outputs::kFiles},
        {"json of a table to a file",
         {"--format", "json", "--jobs", "1", "rows.csv"},
         Outputs::kFiles},
        {"csv of a table to a pipe",
         {"--format", "csv", "--jobs", "1", "rows.csv"},
         Outputs::kPipes},
        {"jsonl with the levers and sensitivities on three threads",
         {"--format", "jsonl", "--target", "0.1", "--sensitivity", "--jobs", "3", "rows.csv"},
         Outputs::kFiles},
        {"the explained listing of a table to a pipe",
         {"--explain", "--jobs", "1", "rows.csv"},
         Outputs::kPipes,
         "For First",
         ": warning: beginning assets"},
        // Standard error is held back, the warnings said after the rows.
        {"the explained listing of a table to a file, warnings to a terminal",
         {"--explain", "--jobs", "1", "rows.csv"},
         Outputs::kFileAndTerminal,
         "For First",
         ": warning: beginning assets"},
        {"svg of a table", {"--format", "svg", "--jobs", "1", "rows.csv"}, Outputs::kPipes},
        {"a bad file written in its place, to a file",
         joined({"--keep-going", "--jobs", "1"}, with_bad), Outputs::kFiles},
        {"a bad file written in its place, to a terminal",
         joined({"--keep-going", "--format", "csv", "--jobs", "1"}, with_bad),
         Outputs::kFileAndTerminal},
        {"a table on standard input, streamed",
         {"--format", "jsonl", "--jobs", "1", "--input", "csv", "-"},
         Outputs::kPipes},
    };
}

// One batch run with the Nth write or take-back of standard output failing
// (none for 0), alone or with every one after it.
struct SweptBatchRun {
    SweptBatchRun(const BatchSweep& sweep, int fail_at,
                  FailNth::Fails fails = FailNth::Fails::kOnce) {
        testing::MemoryBatchFiles files(batch_inputs());
        StringOutput out = testing::standard_output(sweep.outputs);
        StringOutput err = testing::standard_error(sweep.outputs);
        if (fail_at > 0) out.faults.fail_call(fail_at, kNoSpace, fails);
        run = testing::run_batch_into(sweep.args, files, out, err);
        points = out.faults.passed();
    }
    testing::BatchRun run;
    int points = 0;
};

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(FaultSweep, EveryFailedWriteOfBatchOutputEndsTheRunWithItsMessage) {
    for (const BatchSweep& sweep : batch_sweeps()) {
        SCOPED_TRACE(sweep.name);
        const SweptBatchRun clean(sweep, 0);
        ASSERT_EQ(occurrences(clean.run.err, kOutputFailed), 0u);
        ASSERT_GT(clean.points, 0);
        for (const auto& [fails, how] : kFailureModes) {
            for (int n = 1; n <= clean.points; ++n) {
                SCOPED_TRACE(how + std::to_string(n));
                const SweptBatchRun faulted(sweep, n, fails);
                EXPECT_EQ(faulted.run.status, exit_status::kFailed);
                // Said once, last, after what was said of the analyses written before.
                EXPECT_EQ(occurrences(faulted.run.err, kOutputFailed), 1u) << faulted.run.err;
                ASSERT_TRUE(faulted.run.err.ends_with(kOutputFailed)) << faulted.run.err;
                const std::string said_before = faulted.run.err.substr(
                    0, faulted.run.err.size() - std::string_view(kOutputFailed).size());
                EXPECT_TRUE(clean.run.err.starts_with(said_before)) << faulted.run.err;
                if (sweep.shown) {
                    EXPECT_EQ(occurrences(said_before, sweep.said),
                              occurrences(faulted.run.out, sweep.shown));
                }
                // What reached the output is the start of the run's, never more.
                EXPECT_TRUE(clean.run.out.starts_with(faulted.run.out)) << faulted.run.out;
            }
        }
    }
}

// The program itself writing to /dev/full, every call failing with ENOSPC.
struct FullDiskRun {
    int status = -1;
    std::string err;
};

FullDiskRun run_onto_full_disk(const std::vector<std::string>& args,
                               const std::string& input = "/dev/null") {
    const testing::TempDir dir(testing::TempDir::Enter::kNo);
    const std::string err_path = (dir / "err").string();
    std::vector<std::string> words = {MERIVS_TEST_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, MERIVS_TEST_BINARY, &actions, nullptr, argv.data(), nullptr);
    posix_spawn_file_actions_destroy(&actions);
    FullDiskRun run;
    if (spawned != 0) return run;
    int wait_status = 0;
    if (waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status))
        run.status = WEXITSTATUS(wait_status);
    run.err = testing::TempDir::read(err_path);
    return run;
}

TEST(FaultSweep, EveryRunThatPrintsOntoAFullDiskSaysSoWithStatusOne) {
    const std::string example = MERIVS_TEST_EXAMPLES "/three-categories.txt";
    const std::string table = MERIVS_TEST_FIXTURES "/tables/spreadsheet-export.csv";
    const struct {
        std::vector<std::string> args;
        std::string input;
    } cases[] = {
        {{"--batch", example}, "/dev/null"},
        {{"--batch", "--format", "json", "--explain", example, example}, "/dev/null"},
        {{"--batch", "--format", "csv", "--target", "0.1", "--sensitivity", table}, "/dev/null"},
        {{"--batch", "--format", "svg", table}, "/dev/null"},
        {{"--batch", "--format", "jsonl", "--input", "csv", "-"}, table},
        {{"--help"}, "/dev/null"},
        {{"--version"}, "/dev/null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " ... " + c.args.back());
        const FullDiskRun run = run_onto_full_disk(c.args, c.input);
        EXPECT_EQ(run.status, exit_status::kFailed);
        EXPECT_EQ(run.err, kOutputFailed);
    }
}

}  // namespace
}  // namespace merivs
