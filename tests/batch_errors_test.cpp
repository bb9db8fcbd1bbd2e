/*
 * Holds input_error_text to its exact wording over a table of errors: the place prefix, the line
 * and column where known, and control bytes escaped in file name and message alike.
 */
#include "batch/batch_errors.h"

#include <gtest/gtest.h>

#include <string>

namespace merivs {
namespace {

TEST(BatchErrors, AnInputErrorSaysWhichInputAndWhere) {
    const struct {
        InputError error;
        std::string text;
    } cases[] = {
        {InputError("unknown option \"--x\""), "merivs: unknown option \"--x\"\n"},
        {InputError(0, "larger than 1 MiB").in_file("a.txt"), "a.txt: larger than 1 MiB\n"},
        {InputError(17, "bad").in_file("firms.csv"), "firms.csv:17: bad\n"},
        {InputError(3, "bad", 5).in_file("-"), "standard input:3:5: bad\n"},
        // A column without a line is not said.
        {InputError(0, "bad", 5).in_file(""), ": bad\n"},
        {InputError(2, "a\x1b[2J").in_file("x\ny"), "x\\x0Ay:2: a\\x1B[2J\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(input_error_text(c.error), c.text);
}

}  // namespace
}  // namespace merivs
