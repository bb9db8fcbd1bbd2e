/*
 * Feeds typed lines to read_figure on a headless console and checks the number returned, the text
 * left on the screen and the cursor. The replies are queued before the call, since read_figure
 * does not return until one of them is accepted. A refused reply moves the next question down, so
 * the expected rows follow from how many lines each refusal takes.
 */
#include "toolkit/read_figure.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/headless.h"
#include "toolkit/console.h"
#include "toolkit/devices.h"
#include "toolkit/read_field.h"

namespace merivs {
namespace {

// The count must not be negative, because the cast would turn it into a huge length.
std::string blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

class ReadFigureTest : public ::testing::Test {
  protected:
    // Must stay declared above the reference, which is bound to its console member; members are
    // initialised in the order of declaration.
    testing::HeadlessConsole hc;
    Console& console = hc.console;
};

TEST_F(ReadFigureTest, AsksAtTheCursorAndReturnsTheFigure) {
    console.locate(5, 10);
    hc.keys.type_line("12.5");
    EXPECT_EQ(read_figure(console), 12.5f);
    EXPECT_EQ(hc.row(5, 10, 15), "? 12.5");
    EXPECT_EQ(console.cursor_row(), 6);
    EXPECT_EQ(console.cursor_col(), 1);
}

// A phone's page offers its keyboard for figures to a figure, and only to one.
TEST_F(ReadFigureTest, TellsTheDisplayEachReplyIsAFigureAndATextReplyIsText) {
    hc.keys.type_line("abc");
    hc.keys.type_line("7");
    hc.keys.type_line("Acme");
    EXPECT_EQ(read_figure(console), 7.0f);
    EXPECT_EQ(read_field(console, "Name"), "Acme");
    // The refused "abc" has an entry of its own, so the kind is reported each time a reply is
    // asked for, not once per call.
    EXPECT_EQ(hc.display.replies,
              (std::vector<ReplyKind>{ReplyKind::kFigure, ReplyKind::kFigure, ReplyKind::kText}));
}

TEST_F(ReadFigureTest, RefusedReplyGetsRedoTwoRowsDownAndAsksBelow) {
    console.locate(20, 1);
    console.put_text("kept as it was");
    // Set after the row 20 text is written, so the check on row 21 shows that the message takes
    // the colours current at the time of asking.
    console.set_color(14, 1);
    console.locate(19, 30);
    hc.keys.type_line("abc");
    hc.keys.type_line("7");
    EXPECT_EQ(read_figure(console), 7.0f);
    EXPECT_EQ(hc.row(19, 30, 34), "? abc");
    EXPECT_EQ(hc.row(20, 1, 14), "kept as it was");
    // The message is 15 characters long, and 65 blanks fill the row to 80.
    EXPECT_EQ(hc.row(21), "Redo from start" + blanks(65));
    EXPECT_EQ(hc.cell(21, 1).fg, 14);
    EXPECT_EQ(hc.cell(21, 1).bg, 1);
    EXPECT_EQ(hc.row(22, 1, 3), "? 7");
}

struct MessageCase {
    std::string_view reply;
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so it has
// to stay in the namespace of MessageCase.
void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.message;
}

class ReadFigureMessageTest : public ReadFigureTest,
                              public ::testing::WithParamInterface<MessageCase> {};

TEST_P(ReadFigureMessageTest, MessageComesBeforeRedo) {
    console.locate(10, 1);
    hc.keys.type_line(GetParam().reply);
    hc.keys.type_line("3");
    EXPECT_EQ(read_figure(console), 3.0f);
    // The question stands on row 10, row 11 stays blank, the message takes row 12, the redo line
    // row 13 and the new question row 14.
    EXPECT_EQ(hc.row(11), blanks(80));
    EXPECT_EQ(hc.row(12),
              GetParam().message + blanks(80 - static_cast<int>(GetParam().message.size())));
    EXPECT_EQ(hc.row(13, 1, 15), "Redo from start");
    EXPECT_EQ(hc.row(14, 1, 3), "? 3");
}

INSTANTIATE_TEST_SUITE_P(Messages, ReadFigureMessageTest,
                         ::testing::Values(MessageCase{"12.5%", "Type mismatch"},
                                           MessageCase{"1E39", "Overflow"}));

TEST_F(ReadFigureTest, RefusalNearTheBottomScrollsAndLeavesRow25) {
    console.locate(25, 1);
    console.put_text("status row");
    console.locate(1, 1);
    console.put_text("top row");
    console.locate(23, 1);
    hc.keys.type_line("1,000");
    hc.keys.type_line("5");
    EXPECT_EQ(read_figure(console), 5.0f);
    // Every line break from row 24 scrolled rows 1..24 up: two for the
    // refusal, one after the second reply.
    EXPECT_EQ(hc.row(20, 1, 7), "? 1,000");
    EXPECT_EQ(hc.row(21), blanks(80));
    EXPECT_EQ(hc.row(22, 1, 15), "Redo from start");
    EXPECT_EQ(hc.row(23, 1, 3), "? 5");
    EXPECT_EQ(console.cursor_row(), 24);
    EXPECT_EQ(hc.row(25, 1, 10), "status row");
    EXPECT_NE(hc.row(1, 1, 7), "top row");
}

TEST_F(ReadFigureTest, AsksUntilTheReplyIsAFigure) {
    console.locate(2, 1);
    for (const char* reply : {"x", "12.5%", "1E39", "-&H10"}) hc.keys.type_line(reply);
    hc.keys.type_line("-4");
    EXPECT_EQ(read_figure(console), -4.0f);
    // Nothing may be left in the queue: four replies are refused and the fifth is accepted.
    EXPECT_EQ(hc.keys.remaining(), 0u);
    // Two rows for a plain refusal, three with a message, one for the reply.
    EXPECT_EQ(hc.row(2 + 3 + 4 + 4 + 3, 1, 4), "? -4");
}

}  // namespace
}  // namespace merivs
