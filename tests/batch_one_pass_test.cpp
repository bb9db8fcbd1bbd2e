// Tables written where the output can be taken back go in one pass; the
// bytes, the exit status and what standard error says must be those of the
// two passes that a pipe or a terminal gets.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/batch_harness.h"

namespace merivs {
namespace {

using testing::Outputs;

const std::string kHeader =
    "company_name,equity,tax_rate,dividends,earnings_after_dividends,beginning_assets,ebit,"
    "debt_A,interest_rate_A,debt_B,interest_rate_B\n";
const std::string kGood = "Able,1000,0.34,40,60,1000,150,100,0.05,200,0.06\n";
// Beginning assets far from equity plus debt: a warning under --explain.
const std::string kWarned = "Baker,1000,0.34,40,60,5000,150,100,0.05,200,0.06\n";
const std::string kBad = "Charlie,1000,0.34,forty,60,1000,150,100,0.05,200,0.06\n";
const std::string kOverflow = "Delta,1000,0.34,40,60,1000,3e38,100,0.05,200,0.06\n";

std::string rows(const std::string& row, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += row;
    return text;
}

struct Case {
    const char* name;
    std::vector<std::string> args;
};

TEST(BatchOnePass, GivesWhatTwoPassesGive) {
    const std::map<std::string, std::string> files{
        {"good.csv", kHeader + rows(kGood, 300) + kWarned + rows(kGood, 300)},
        {"other.csv",
         "sector,equity,tax_rate,dividends,earnings_after_dividends,"
         "beginning_assets,ebit,debt,interest_rate\n"
         "Mining,800,0.3,10,20,900,80,100,0.04\n"},
        // The bad row comes after rows with warnings, which the two passes never say.
        {"bad.csv", kHeader + rows(kWarned, 500) + kBad + rows(kGood, 50) + kBad},
        {"overflow.csv", kHeader + kGood + kOverflow + kGood},
        {"no-header.csv", ""},
        // More warnings than are held back while the run could still be taken back.
        {"many-warnings.csv", kHeader + rows(kWarned, 12'000)},
        {"firm.txt",
         "equity = 1000\ntax_rate = 0.34\ndividends = 40\n"
         "earnings_after_dividends = 60\nbeginning_assets = 1000\nebit = 150\n"
         "debt = 100\ninterest_rate = 0.05\n"},
    };
    const std::vector<Case> cases{
        {"good", {"--format", "csv", "--explain", "good.csv"}},
        {"two headers", {"--format", "csv", "good.csv", "other.csv", "good.csv"}},
        {"bad row", {"--format", "csv", "--explain", "good.csv", "bad.csv", "bad.csv"}},
        {"bad row, going on", {"--format", "csv", "--keep-going", "--explain", "bad.csv"}},
        {"overflow", {"--format", "json", "overflow.csv"}},
        {"missing header", {"--format", "csv", "good.csv", "no-header.csv"}},
        {"missing table", {"--format", "csv", "good.csv", "none.csv"}},
        {"many warnings", {"--format", "csv", "--explain", "--jobs", "3", "many-warnings.csv"}},
        {"with an analysis file", {"--format", "csv", "firm.txt", "good.csv"}},
        {"listing", {"--explain", "--jobs", "1", "good.csv", "bad.csv"}},
    };
    const auto run = [&files](const std::vector<std::string>& args, Outputs outputs) {
        testing::MemoryBatchFiles memory(files, 64 * 1024);
        return testing::run_batch_with(args, memory, outputs);
    };
    for (const Case& c : cases) {
        const testing::BatchRun two_passes = run(c.args, Outputs::kPipes);
        for (const Outputs outputs : {Outputs::kFiles, Outputs::kFileAndTerminal}) {
            const testing::BatchRun one_pass = run(c.args, outputs);
            EXPECT_EQ(one_pass.status, two_passes.status) << c.name;
            EXPECT_EQ(one_pass.out, two_passes.out) << c.name;
            EXPECT_EQ(one_pass.err, two_passes.err) << c.name;
        }
    }
}

TEST(BatchOnePass, ABadRowLeavesTheOutputEmpty) {
    const std::map<std::string, std::string> files{
        {"bad.csv", kHeader + rows(kGood, 2'000) + kBad}};
    for (const Outputs outputs : {Outputs::kFiles, Outputs::kFileAndTerminal}) {
        const testing::BatchRun run =
            testing::run_batch_in_memory({"--format", "csv", "bad.csv"}, files, outputs);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "bad.csv:2002:4: dividends: \"forty\" is not a figure\n");
    }
}

}  // namespace
}  // namespace merivs
