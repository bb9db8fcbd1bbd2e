// Every point at which the file store or the printer can fail, for each
// thing the user does that reaches one: with the Nth call failing, and with
// every call from the Nth on failing, for every N the action goes through,
// the user is shown the failure, the run goes on to its normal end, and no
// file or print job is lost or left half made.

#include <gtest/gtest.h>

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
#include "support/headless.h"
#include "toolkit/failure.h"
#include "toolkit/keys.h"

namespace merivs {
namespace {

using testing::FailNth;
using testing::HeadlessKeys;
using testing::MemoryFileStore;
using testing::MemoryPrinter;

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
                    if (fails == FailNth::Fails::kOnce)
                        EXPECT_EQ(faulted.display.faults_shown, 1);
                    else
                        EXPECT_GE(faulted.display.faults_shown, 1);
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

}  // namespace
}  // namespace merivs
