#include "toolkit/line_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/headless.h"
#include "toolkit/failure.h"
#include "toolkit/keys.h"
#include "toolkit/read_field.h"
#include "toolkit/read_figure.h"

namespace merivs {
namespace {

using testing::failure_kind;
using testing::HeadlessConsole;

class LineEditorTest : public ::testing::Test {
  protected:
    HeadlessConsole hc;
    Console& con = hc.console;
};

struct AnswerCase {
    const char* typed;
    const char* answer;
};

class ReadFieldAnswers : public LineEditorTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ReadFieldAnswers, FollowTheAnswerRules) {
    hc.keys.type_line(GetParam().typed);
    EXPECT_EQ(read_field(con, "Q"), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Rules, ReadFieldAnswers,
                         ::testing::Values(AnswerCase{"  abc  ", "abc"}, AnswerCase{"", ""},
                                           AnswerCase{"   ", ""}, AnswerCase{" n ", "n"},
                                           AnswerCase{"a b", "a b"},
                                           AnswerCase{"\"  x, y \"", "  x, y "},
                                           AnswerCase{"\"open, quote", "open, quote"},
                                           AnswerCase{"\"q\"   ", "q"}));

TEST_F(LineEditorTest, ReadFieldWritesPromptAndBreaksTheLine) {
    con.set_color(0, 7);
    con.locate(3, 5);
    hc.keys.type_line("report.txt");
    EXPECT_EQ(read_field(con, "Disk file name"), "report.txt");
    EXPECT_EQ(hc.row(3, 5, 30), "Disk file name? report.txt");
    EXPECT_EQ(hc.cell(3, 21), (Cell{'r', 0, 7}));
    EXPECT_EQ(con.cursor_row(), 4);
    EXPECT_EQ(con.cursor_col(), 1);
}

TEST_F(LineEditorTest, ReadFieldRefusesACommaAndAsksAgainBelow) {
    con.locate(10, 5);
    hc.keys.type_line("a,b");
    hc.keys.type_line("\"a,b\"x");
    hc.keys.type_line("ok");
    EXPECT_EQ(read_field(con, "Name"), "ok");
    EXPECT_EQ(hc.row(10, 5, 13), "Name? a,b");
    EXPECT_EQ(hc.row(11), std::string(80, ' '));
    EXPECT_EQ(hc.row(12, 1, 15), "Redo from start");
    EXPECT_EQ(hc.row(13, 1, 12), "Name? \"a,b\"x");
    EXPECT_EQ(hc.row(15, 1, 15), "Redo from start");
    EXPECT_EQ(hc.row(16, 1, 8), "Name? ok");
}

TEST_F(LineEditorTest, EditingKeys) {
    con.locate(2, 1);
    using namespace keys;
    hc.keys.type_chars("acd");
    hc.keys.type(kLeft);
    hc.keys.type(kLeft);
    hc.keys.type_chars("b");  // abcd
    hc.keys.type(kEnd);
    hc.keys.type(kBackspace);  // abc
    hc.keys.type(kHome);
    hc.keys.type(kDelete);  // bc
    hc.keys.type(kRight);
    hc.keys.type_chars("X");  // bXc
    hc.keys.type(kUp);        // ignored
    hc.keys.type(kEnter);
    EXPECT_EQ(read_raw_line(con, ""), "bXc");
    EXPECT_EQ(hc.row(2, 1, 6), "? bXc ");
}

TEST_F(LineEditorTest, EscapeEmptiesTheLine) {
    con.locate(2, 1);
    hc.keys.type_chars("long text");
    hc.keys.type(keys::kEscape);
    hc.keys.type_line("ab");
    EXPECT_EQ(read_raw_line(con, ""), "ab");
    EXPECT_EQ(hc.row(2, 1, 12), "? ab        ");
}

TEST_F(LineEditorTest, LineHoldsAtMost255CharactersAndWrapsPastColumn80) {
    con.locate(5, 61);
    hc.keys.type_line(std::string(300, '7'));
    EXPECT_EQ(read_raw_line(con, ""), std::string(255, '7'));
    EXPECT_EQ(hc.row(5, 63, 80), std::string(18, '7'));
    EXPECT_EQ(hc.row(6), std::string(80, '7'));
    EXPECT_EQ(hc.row(8, 1, 78), std::string(77, '7') + " ");
    EXPECT_EQ(con.cursor_row(), 9);
}

TEST_F(LineEditorTest, LineEditedNearTheBottomScrollsTheScreen) {
    con.locate(1, 1);
    con.put_text("first");
    con.locate(24, 70);
    hc.keys.type_line("0123456789abc");
    EXPECT_EQ(read_raw_line(con, ""), "0123456789abc");
    // One scroll for the wrapped text, one for the closing line break.
    EXPECT_EQ(hc.row(22, 70, 80), "? 012345678");
    EXPECT_EQ(hc.row(23, 1, 4), "9abc");
    EXPECT_NE(hc.row(1, 1, 5), "first");
}

TEST_F(LineEditorTest, LineEditedOnRow25StaysThere) {
    con.locate(1, 1);
    con.put_text("first");
    con.locate(25, 1);
    hc.keys.type_chars("abc");
    hc.keys.type(keys::kBackspace);
    hc.keys.type(keys::kEnter);
    EXPECT_EQ(read_raw_line(con, "Q"), "ab");
    EXPECT_EQ(hc.row(25, 1, 6), "Q? ab ");
    // Only the closing line break scrolls rows 1..24.
    EXPECT_EQ(hc.row(24), std::string(80, ' '));
    EXPECT_EQ(hc.row(1, 1, 5), std::string(5, ' '));
    EXPECT_EQ(con.cursor_row(), 24);
}

// A line kept to its row takes what fits there and leaves the rows below alone.
TEST_F(LineEditorTest, LineKeptToItsRowStopsAtColumn80) {
    con.locate(1, 1);
    con.put_text("first");
    con.locate(24, 71);
    hc.keys.type_chars("0123456789abc");
    hc.keys.type(keys::kEnter);
    EXPECT_EQ(LineEditor(con, TextKind::kCodePage437, LineRoom::kOneRow).edit(), "0123456789");
    EXPECT_EQ(hc.row(24, 71, 80), "0123456789");
    EXPECT_EQ(hc.row(25), std::string(80, ' '));
    EXPECT_EQ(hc.row(1, 1, 5), "first");
}

TEST_F(LineEditorTest, EmptyReplyAfterAPromptEndingAtColumn80BreaksOnce) {
    con.locate(5, 79);
    hc.keys.type(keys::kEnter);
    EXPECT_EQ(read_raw_line(con, ""), "");
    EXPECT_EQ(con.cursor_row(), 6);
}

TEST_F(LineEditorTest, CtrlCBreaksAfterTheTypedText) {
    con.locate(3, 1);
    hc.keys.type_chars("12");
    hc.keys.type(keys::kCtrlC);
    EXPECT_EQ(failure_kind([&] { read_field(con, ""); }), Failure::Kind::kBreak);
    EXPECT_EQ(con.cursor_row(), 3);
    EXPECT_EQ(con.cursor_col(), 5);
}

struct OfferedCase {
    std::vector<std::string> keys;  // before ENTER
    const char* answer;
};

class OfferedReplies : public LineEditorTest, public ::testing::WithParamInterface<OfferedCase> {};

// "Acme Inc" offered: kept whole by ENTER, replaced by the first character
// typed, edited by the editing keys.
TEST_P(OfferedReplies, KeepReplaceOrEdit) {
    for (const std::string& key : GetParam().keys) hc.keys.type(key);
    hc.keys.type(keys::kEnter);
    EXPECT_EQ(read_field(con, "", "Acme Inc"), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, OfferedReplies,
    ::testing::Values(OfferedCase{{}, "Acme Inc"}, OfferedCase{{"B", "o"}, "Bo"},
                      OfferedCase{{keys::kBackspace, keys::kBackspace}, "Acme I"},
                      OfferedCase{{keys::kEnd, "."}, "Acme Inc."},
                      OfferedCase{{keys::kInsert, "."}, "Acme Inc."},
                      OfferedCase{{keys::kHome, keys::kDelete, "a"}, "acme Inc"},
                      OfferedCase{{keys::kLeft, keys::kLeft, keys::kLeft, "x"}, "Acme xInc"},
                      OfferedCase{{keys::kRight, "!"}, "Acme Inc!"},
                      // Keys that do not edit leave the selection as it was.
                      OfferedCase{{keys::kUp, keys::extended(keys::kScanF1), "Z"}, "Z"},
                      OfferedCase{{keys::kEscape, "z"}, "z"}));

// ENTER keeps an offered text whole that the answer rules would refuse or
// change; typed again with an edit, the rules hold.
TEST_F(LineEditorTest, EnterKeepsAnOfferedTextAsItIs) {
    hc.keys.type(keys::kEnter);
    EXPECT_EQ(read_field(con, "", "Smith, Jones & Co"), "Smith, Jones & Co");
    hc.keys.type(keys::kEnter);
    EXPECT_EQ(read_field(con, "", "\"Quoted\" Co"), "\"Quoted\" Co");
    hc.keys.type(keys::kEnd);
    hc.keys.type_line(".");
    hc.keys.type_line("ok");
    EXPECT_EQ(read_field(con, "", "Smith, Jones & Co"), "ok");
}

// A UTF-8 line shows each character as its code page 437 byte or "?", and
// an edit changes the characters where it is made only.
TEST_F(LineEditorTest, Utf8LineKeepsTheCharactersNotEdited) {
    const std::string offered = "\u00c5 \u2013 \u00f8";  // Å – ø: the code page has only Å
    const struct {
        std::vector<std::string> keys;
        std::string line;
        std::string shown;
    } cases[] = {
        {{}, offered, "\x8f ? ?"},
        {{keys::kEnd, "!"}, offered + "!", "\x8f ? ?!"},
        {{keys::kHome, keys::kRight, keys::kRight, keys::kDelete}, "\u00c5  \u00f8", "\x8f  ?"},
        {{keys::kEnd, keys::kBackspace, "\x94"}, "\u00c5 \u2013 \u00f6", "\x8f ? \x94"},
        {{"?"}, "?", "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        HeadlessConsole console;
        console.console.locate(2, 1);
        for (const std::string& key : c.keys) console.keys.type(key);
        console.keys.type(keys::kEnter);
        EXPECT_EQ(read_field(console.console, "", offered, TextKind::kUtf8), c.line);
        EXPECT_EQ(console.row(2, 3, 2 + static_cast<int>(c.shown.size())), c.shown);
    }
}

TEST_F(LineEditorTest, OfferedTextShowsSelectedUntilTouched) {
    con.set_color(0, 7);
    con.locate(3, 37);
    hc.keys.type("Q");
    hc.keys.type(keys::kEnter);
    EXPECT_EQ(read_field(con, "", "Acme"), "Q");
    EXPECT_EQ(hc.row(3, 37, 43), "? Q    ");
    for (int col = 39; col <= 42; ++col) EXPECT_EQ(hc.cell(3, col).bg, 7) << col;

    // Selected: the reverse of the line's colours, the cursor after the text.
    con.locate(5, 37);
    EXPECT_THROW(read_field(con, "", "Acme"), testing::ScriptExhausted);
    EXPECT_EQ(hc.cell(5, 39), (Cell{'A', 7, 0}));
    EXPECT_EQ(hc.cell(5, 42), (Cell{'e', 7, 0}));
    EXPECT_EQ(con.cursor_position().col, 43);
}

TEST_F(LineEditorTest, FigureRepliesStartFromTheOfferedText) {
    hc.keys.type(keys::kEnter);
    EXPECT_EQ(read_figure(con, "1e+09"), 1e9f);
    hc.keys.type(keys::kBackspace);
    hc.keys.type_line("5");
    EXPECT_EQ(read_figure(con, "0.15"), 0.15f);
    // After a refused reply the question offers the text again.
    hc.keys.type_line("x");
    hc.keys.type(keys::kEnter);
    const float negative_zero = read_figure(con, "-0");
    EXPECT_EQ(negative_zero, 0.0f);
    EXPECT_TRUE(std::signbit(negative_zero));
}

}  // namespace
}  // namespace merivs
