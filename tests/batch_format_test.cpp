#include "batch/batch_format.h"

#include <gtest/gtest.h>

#include <string>

#include "batch/batch_help.h"
#include "batch/batch_options.h"
#include "support/batch_harness.h"

namespace merivs {
namespace {

const std::string kHeader =
    "equity,tax_rate,dividends,earnings_after_dividends,beginning_assets,ebit,debt_A,"
    "interest_rate_A\n";
const std::string kRow = "500,0.3,10,20,800,80,300,0.04\n";

// Every format of the table is one the command line, --help and the
// synopsis know, with the options it says it takes.
TEST(BatchFormat, CommandLineAndHelpFollowTheTable) {
    const std::string help = batch_help();
    const std::string synopsis = batch_synopsis();
    for (const BatchFormat& format : batch_formats()) {
        const std::string name(format.name);
        SCOPED_TRACE(name);
        const std::vector<std::string> args{"--format", name, "a"};
        EXPECT_EQ(parse_batch_options(args).format, &format);
        const std::vector<std::string> crlf{"--format", name, "--crlf", "a"};
        const std::vector<std::string> explain{"--format", name, "--explain", "a"};
        if (format.takes_crlf) {
            EXPECT_NO_THROW(parse_batch_options(crlf));
        } else {
            EXPECT_THROW(parse_batch_options(crlf), InputError);
        }
        if (format.takes_explain) {
            EXPECT_NO_THROW(parse_batch_options(explain));
        } else {
            EXPECT_THROW(parse_batch_options(explain), InputError);
        }
        EXPECT_NE(help.find("  --format " + name + " "), std::string::npos);
        EXPECT_NE(help.find(std::string(format.description) + "\n"), std::string::npos);
        EXPECT_NE(synopsis.find(name), std::string::npos);
    }
}

// A run with no analyses still writes each format's whole frame, and one
// stopped by a bad row writes none of its end.
TEST(BatchFormat, FramesOfAnEmptyAndAStoppedRun) {
    const struct {
        const char* format;
        const char* empty;
    } cases[] = {
        {"listing", ""}, {"disk", ""},     {"json", "[]\n"},
        {"jsonl", ""},   {"csv", nullptr},  // its header
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const auto empty =
            testing::run_batch_in_memory({"--format", c.format, "t.csv"}, {{"t.csv", kHeader}});
        EXPECT_EQ(empty.status, 0) << empty.err;
        if (c.empty) {
            EXPECT_EQ(empty.out, c.empty);
        } else {
            EXPECT_TRUE(empty.out.starts_with("file,")) << empty.out;
        }
    }
    // Standard input is read once, so its rows are written as they come:
    // the bad row stops the run after the good one, with no closing bracket.
    const auto stopped = testing::run_batch_in_memory({"--format", "json", "--input", "csv", "-"},
                                                      {{"-", kHeader + kRow + "x" + kRow}});
    EXPECT_EQ(stopped.status, 2);
    EXPECT_TRUE(stopped.out.starts_with("[\n  {")) << stopped.out;
    EXPECT_FALSE(stopped.out.ends_with("]\n")) << stopped.out;
}

}  // namespace
}  // namespace merivs
