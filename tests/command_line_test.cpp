/*
 * Checks how parse_command_line turns an argument vector into a CommandLine, without starting any
 * screen or batch run. A parameterized suite compares the chosen action and one string per
 * argument list, exact error wording included. The plain tests then look at what that string can't
 * show: the analysis file, the tables with their reading options, and the arguments handed on to
 * batch mode. Each case parses its own vector, so no state passes between tests and their order
 * doesn't matter.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace merivs {
namespace {

using Action = CommandLine::Action;

struct CommandCase {
    std::vector<std::string> args;
    Action action;
    // Holds the expected error when action is kUsageError, and the expected tail otherwise. The
    // tail is the leading M argument as typed, so {"  m", "acme.txt"} expects "  m" with its
    // blanks, while {"acme.txt"} expects an empty tail.
    std::string tail_or_error;
};

class CommandLineCases : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLineCases, ChooseTheAction) {
    const CommandLine line = parse_command_line(GetParam().args);
    EXPECT_EQ(line.action, GetParam().action);
    // Only one of the two strings is compared per case, picked by the parsed action rather than
    // the expected one.
    EXPECT_EQ(line.action == Action::kUsageError ? line.error : line.tail,
              GetParam().tail_or_error);
}

// Messages are matched to the byte, so rewording one in the parser means changing it here too. The
// escape byte in "-\x1b[2J" must come back as the four visible characters \x1B, which keeps a
// typed control sequence from acting on the terminal. With two unknown options, as in {"M", "-x",
// "--y"}, the first is the one reported.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineCases,
    ::testing::Values(
        CommandCase{{}, Action::kScreens, ""}, CommandCase{{"M"}, Action::kScreens, "M"},
        CommandCase{{"  m", "acme.txt"}, Action::kScreens, "  m"},
        CommandCase{{"acme.txt"}, Action::kScreens, ""},
        CommandCase{{"M", "a.txt", "b.txt"},
                    Action::kUsageError,
                    "unexpected argument \"b.txt\" after the analysis file"},
        CommandCase{{"a.txt", "M"},
                    Action::kUsageError,
                    "unexpected argument \"M\" after the analysis file"},
        CommandCase{{"--help"}, Action::kHelp, ""}, CommandCase{{"-h"}, Action::kHelp, ""},
        CommandCase{{"--version"}, Action::kVersion, ""}, CommandCase{{"-V"}, Action::kVersion, ""},
        CommandCase{{"--frobnicate"}, Action::kUsageError, "unknown option \"--frobnicate\""},
        CommandCase{{"-v"}, Action::kUsageError, "unknown option \"-v\""},
        CommandCase{{"-"}, Action::kUsageError, "unknown option \"-\""},
        CommandCase{{"-\x1b[2J"}, Action::kUsageError, "unknown option \"-\\x1B[2J\""},
        CommandCase{{"M", "-x", "--y"}, Action::kUsageError, "unknown option \"-x\""},
        CommandCase{{"--version", "x"},
                    Action::kUsageError,
                    "option \"--version\" takes no other arguments"},
        CommandCase{{"M", "-h"}, Action::kUsageError, "option \"-h\" takes no other arguments"},
        CommandCase{{"--help", "--version"},
                    Action::kUsageError,
                    "option \"--help\" takes no other arguments"},
        CommandCase{
            {"M", "--batch", "f"}, Action::kUsageError, "option \"--batch\" must come first"},
        CommandCase{{"--format", "csv"}, Action::kUsageError, "option \"--format\" is for --batch"},
        CommandCase{{"--jobs=4", "f"}, Action::kUsageError, "option \"--jobs=4\" is for --batch"},
        CommandCase{{"--input", "csv"}, Action::kUsageError, "option \"--input\" is for --batch"},
        CommandCase{{"M", "book.csv"}, Action::kScreens, "M"},
        CommandCase{{"--keep-going", "a.txt"},
                    Action::kUsageError,
                    "option \"--keep-going\" goes with tables (.csv)"},
        CommandCase{{"book.csv", "--format", "csv"},
                    Action::kUsageError,
                    "option \"--format\" is for --batch"},
        CommandCase{{"book.csv", "acme.txt"},
                    Action::kUsageError,
                    "\"acme.txt\" is not a table (a .csv file); the tables open together, and an "
                    "analysis file opens alone"}));

// "M" frames the title area only as the first argument; a file named M is ./M.
TEST(CommandLineTest, AnalysisFileAfterAnOptionalM) {
    const struct {
        std::vector<std::string> args;
        std::optional<std::string> file;
    } cases[] = {
        {{}, std::nullopt},         {{"M"}, std::nullopt}, {{"m", "acme.txt"}, "acme.txt"},
        {{"acme.txt"}, "acme.txt"}, {{"./M"}, "./M"},      {{"M", "M"}, "M"},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_command_line(c.args).file, c.file);
}

// Tables open the market screen; the options of their reading go to batch
// mode's reader as they were typed, a value and all.
TEST(CommandLineTest, TablesWithTheOptionsOfTheirReading) {
    const CommandLine line = parse_command_line(
        {"m", "--separator", ";", "a.csv", "--keep-going", "B.CSV", "--decimal=,", "M.csv"});
    EXPECT_EQ(line.action, Action::kScreens);
    EXPECT_EQ(line.tail, "m");
    EXPECT_FALSE(line.file);
    // The .csv ending counts in either case, and the tables keep the order they were typed in.
    // M.csv is a table, not a second M.
    EXPECT_EQ(line.tables, (std::vector<std::string>{"a.csv", "B.CSV", "M.csv"}));
    // The ";" after --separator is taken as its value, not as a file, and stays a separate
    // element; "--decimal=," stays whole.
    EXPECT_EQ(line.table_options,
              (std::vector<std::string>{"--separator", ";", "--keep-going", "--decimal=,"}));
    EXPECT_TRUE(parse_command_line({"acme.txt"}).tables.empty());
}

TEST(CommandLineTest, BatchTakesEverythingAfterIt) {
    const CommandLine line = parse_command_line({"--batch", "--format", "csv", "-", "--help"});
    EXPECT_EQ(line.action, Action::kBatch);
    // After --batch nothing is interpreted here: "-" and "--help" pass through in order, though
    // elsewhere "-" is an unknown option and --help must stand alone.
    EXPECT_EQ(line.batch_args, (std::vector<std::string>{"--format", "csv", "-", "--help"}));
}

}  // namespace
}  // namespace merivs
