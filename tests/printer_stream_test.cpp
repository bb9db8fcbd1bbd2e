/*
 * Checks how the stream turns tabs and text into lines of 80 columns, with a MemoryPrinter
 * collecting the output. The stream keeps its column from call to call, so the order of calls
 * within a test matters, and finish() hands over the job.
 */
#include "toolkit/printer_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "support/headless.h"
#include "toolkit/failure.h"

namespace merivs {
namespace {

std::string run(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}

class PrinterStreamTest : public ::testing::Test {
  protected:
    testing::MemoryPrinter port;
    PrinterStream lpt{port};
};

TEST_F(PrinterStreamTest, BreaksRightAfterThe80thCharacter) {
    lpt.tab_to(12);
    lpt.put_line("title");
    lpt.put_text(run('x', 85));
    lpt.put_line();
    lpt.put_line(run('y', 80));  // its own break follows the stream's: an empty line
    lpt.put_text(run('z', 80));
    lpt.put_text("w");  // already on the next line
    lpt.put_line();
    lpt.put_text("abcdef");
    lpt.tab_to(3);  // already past column 3: a new line first
    // A lone CR and a lone LF each come out as a CR LF pair.
    lpt.put_text("a\rb\nc");
    EXPECT_EQ(port.jobs, 0);
    lpt.finish();
    EXPECT_EQ(port.printed, run(' ', 11) + "title\r\n" + run('x', 80) + "\r\n" + run('x', 5) +
                                "\r\n" + run('y', 80) + "\r\n\r\n" + run('z', 80) +
                                "\r\nw\r\nabcdef\r\n  a\r\nb\r\nc");
}

// 11 blanks and 69 characters make 80, so the stream breaks the line itself and put_line() adds a
// second break.
TEST_F(PrinterStreamTest, SubtitleFillingTheLineFromColumn12GetsAnEmptyLineAfterIt) {
    lpt.tab_to(12);
    lpt.put_line(run('s', 69));
    lpt.tab_to(12);
    lpt.put_line("next");
    lpt.finish();
    EXPECT_EQ(port.printed, run(' ', 11) + run('s', 69) + "\r\n\r\n" + run(' ', 11) + "next\r\n");
}

TEST_F(PrinterStreamTest, TabToTheLastColumnAndBeyond) {
    lpt.tab_to(80);
    lpt.put_text("e");
    lpt.tab_to(1);  // the break after column 80 already stands at column 1
    lpt.put_text("f");
    // The refused tabs add nothing to the output.
    EXPECT_THROW(lpt.tab_to(81), Failure);
    EXPECT_THROW(lpt.tab_to(0), Failure);
    lpt.finish();
    EXPECT_EQ(port.printed, run(' ', 79) + "e\r\nf");
}

// Had the column stayed at 4 after finish(), tab_to(3) would start a new line; from column 1 it
// gives two blanks.
TEST_F(PrinterStreamTest, EachJobStartsAtColumnOne) {
    lpt.put_text("abc");
    lpt.finish();
    lpt.tab_to(3);
    lpt.put_text("z");
    lpt.finish();
    EXPECT_EQ(port.jobs, 2);
    EXPECT_EQ(port.printed, "abc  z");
}

}  // namespace
}  // namespace merivs
