/*
 * Checks the 25 by 80 text console: cursor movement, colours, wrapping, scrolling and key input.
 * Each test drives the console through its public calls and then reads the cells back from the
 * headless display. Much of it concerns the wrap that stays pending after column 80, because the
 * cursor already reports the next row while no line break has been made yet. The key tests tell
 * polling from waiting by counting the keys left in the script and the frames presented.
 */
#include "toolkit/console.h"

#include <gtest/gtest.h>

#include "support/headless.h"
#include "toolkit/failure.h"

namespace merivs {
namespace {

using testing::HeadlessConsole;

class ConsoleTest : public ::testing::Test {
  protected:
    HeadlessConsole hc;
    // Bound to the console inside hc, so hc has to stay declared above it.
    Console& con = hc.console;
};

TEST_F(ConsoleTest, StartsSevenOnZeroAtHome) {
    EXPECT_EQ(con.fg(), 7);
    EXPECT_EQ(con.bg(), 0);
    EXPECT_EQ(con.cursor_row(), 1);
    EXPECT_EQ(con.cursor_col(), 1);
    EXPECT_EQ(hc.cell(25, 80), (Cell{' ', 7, 0}));
}

TEST_F(ConsoleTest, LocateKeepsAnOmittedCoordinate) {
    con.locate(5, 10);
    con.locate(std::nullopt, 20);
    EXPECT_EQ(con.cursor_row(), 5);
    EXPECT_EQ(con.cursor_col(), 20);
    con.locate(7, std::nullopt);
    EXPECT_EQ(con.cursor_row(), 7);
    EXPECT_EQ(con.cursor_col(), 20);
}

TEST_F(ConsoleTest, RefusesPositionsAndColoursOffTheScreen) {
    // Each pair lies one step outside rows 1 to 25 or columns 1 to 80, with the other coordinate
    // valid, so each limit is tested alone.
    for (auto [row, col] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
        EXPECT_THROW(con.locate(row, col), Failure) << row << "," << col;
        EXPECT_THROW(con.char_at(row, col), Failure) << row << "," << col;
    }
    // Foregrounds run from 0 to 31 but backgrounds only from 0 to 15, so 31 on 15 is the highest
    // pair accepted.
    for (auto [fg, bg] : {std::pair{-1, 0}, {32, 0}, {0, -1}, {0, 16}})
        EXPECT_THROW(con.set_color(fg, bg), Failure) << fg << " on " << bg;
    EXPECT_NO_THROW(con.set_color(31, 15));
    try {
        con.set_color(40, 0);
    } catch (const Failure& f) {
        EXPECT_STREQ(f.what(), "Illegal function call");
    }
}

TEST_F(ConsoleTest, ClearScreenUsesTheCurrentColoursAndHomesTheCursor) {
    con.locate(10, 10);
    con.set_color(15, 12);
    con.clear_screen();
    EXPECT_EQ(hc.cell(1, 1), (Cell{' ', 15, 12}));
    EXPECT_EQ(hc.cell(25, 80), (Cell{' ', 15, 12}));
    EXPECT_EQ(con.cursor_row(), 1);
    EXPECT_EQ(con.cursor_col(), 1);
}

TEST_F(ConsoleTest, TextTooLongForTheRestOfTheRowStartsOnTheNext) {
    // Columns 75 to 80 hold six characters. Seven do not fit, so the whole text moves to row 4 and
    // the rest of row 3 stays blank.
    con.locate(3, 75);
    con.put_text("abcdefg");
    EXPECT_EQ(hc.row(4, 1, 7), "abcdefg");
    EXPECT_EQ(hc.row(3, 75, 80), "      ");

    con.locate(6, 75);
    con.put_text("abcdef");  // exactly fits
    EXPECT_EQ(hc.row(6, 75, 80), "abcdef");
    EXPECT_EQ(con.cursor_row(), 7);
    EXPECT_EQ(con.cursor_col(), 1);
}

TEST_F(ConsoleTest, TextLongerThanARowFromColumnOneWraps) {
    con.locate(2, 1);
    // These 82 characters fit on no row, so moving to a fresh one would not help: the text fills
    // row 2 and the last two characters go on to row 3.
    con.put_text(std::string(80, 'x') + "yz");
    EXPECT_EQ(hc.row(2), std::string(80, 'x'));
    EXPECT_EQ(hc.row(3, 1, 2), "yz");
}

// Unlike put_text, put_run splits wherever the row ends: three of the five characters fill columns
// 78 to 80 and the other two open row 4.
TEST_F(ConsoleTest, RunsIgnoreTheFitRule) {
    con.locate(3, 78);
    con.put_run("12345");
    EXPECT_EQ(hc.row(3, 78, 80), "123");
    EXPECT_EQ(hc.row(4, 1, 2), "45");
}

TEST_F(ConsoleTest, CursorWaitsAfterColumnEightyUntilTheNextCharacter) {
    // The position already reads as row 6, column 1, but the wrap is still pending. The empty
    // put_line uses it up, so "b" lands on row 6; counting the wrap and the line break separately
    // would put it on row 7.
    con.locate(5, 80);
    con.put_text("a");
    EXPECT_EQ(con.cursor_row(), 6);
    EXPECT_EQ(con.cursor_col(), 1);
    // A line break while waiting is the wrap itself: one row, not two.
    con.put_line("");
    EXPECT_EQ(con.cursor_row(), 6);
    con.put_text("b");
    EXPECT_EQ(hc.row(6, 1, 1), "b");
}

TEST_F(ConsoleTest, CarriageReturnAndLineFeedBreakTheLine) {
    con.locate(2, 10);
    con.put_text("ab\rcd\nef");
    EXPECT_EQ(hc.row(2, 10, 11), "ab");
    EXPECT_EQ(hc.row(3, 1, 2), "cd");
    EXPECT_EQ(hc.row(4, 1, 2), "ef");
}

TEST_F(ConsoleTest, LineBreakFromRow24Or25ScrollsRowsOneTo24) {
    con.locate(1, 1);
    con.put_text("top");
    con.locate(2, 1);
    con.put_text("second");
    con.locate(25, 1);
    con.put_text("status");
    con.set_color(1, 2);
    // The break on row 24 moves rows 2 to 24 up by one: "top" is lost, "second" reaches row 1 and
    // "bottom" row 23. The new row 24 is blank in the current colours, 1 on 2, and row 25 takes no
    // part.
    con.locate(24, 1);
    con.put_line("bottom");
    EXPECT_EQ(hc.row(1, 1, 6), "second");
    EXPECT_EQ(hc.row(23, 1, 6), "bottom");
    EXPECT_EQ(hc.cell(24, 1), (Cell{' ', 1, 2}));
    EXPECT_EQ(hc.row(25, 1, 6), "status");
    EXPECT_EQ(con.cursor_row(), 24);

    // A break on row 25 scrolls rows 1 to 24 as well, taking "bottom" from row 23 to 22, and
    // leaves the cursor on row 24 rather than on the status row.
    con.locate(25, 7);
    con.put_line("!");
    EXPECT_EQ(hc.row(25, 1, 7), "status!");
    EXPECT_EQ(hc.row(22, 1, 6), "bottom");
    EXPECT_EQ(con.cursor_row(), 24);
}

TEST_F(ConsoleTest, CharacterAfterThePendingWrapOnRow24Scrolls) {
    con.locate(24, 80);
    // Filling the last column does not scroll yet. The scroll comes with "b", which carries "a" up
    // to row 23 before "b" is written on row 24.
    con.put_text("a");
    con.put_text("b");
    EXPECT_EQ(hc.row(23, 80, 80), "a");
    EXPECT_EQ(hc.row(24, 1, 1), "b");
}

TEST_F(ConsoleTest, TabToWritesBlanksOrBreaksFirst) {
    con.set_color(0, 7);
    con.locate(3, 4);
    // Column 12 is ahead of column 4, so blanks in the current colours fill the gap. From column
    // 20 it is already passed, so the line breaks first and the tab counts from the start of row
    // 6.
    con.tab_to(12);
    EXPECT_EQ(con.cursor_col(), 12);
    EXPECT_EQ(hc.cell(3, 4), (Cell{' ', 0, 7}));
    con.locate(5, 20);
    con.tab_to(12);
    EXPECT_EQ(con.cursor_row(), 6);
    EXPECT_EQ(con.cursor_col(), 12);
}

TEST_F(ConsoleTest, CharAtReadsZeroAsBlank) {
    con.locate(4, 4);
    con.put_text(std::string(1, '\0'));
    // The cell keeps the 0 that was written; the change to 32 happens on reading. Byte 0xDB must
    // read as 219, not as a negative number, even where char is signed.
    EXPECT_EQ(hc.cell(4, 4).ch, 0);
    EXPECT_EQ(con.char_at(4, 4), 32);
    con.put_text("\xdb");
    EXPECT_EQ(con.char_at(4, 5), 219);
}

TEST_F(ConsoleTest, PollNeverWaitsEvenWhenNothingHappens) {
    // The script is empty, so any wait would end the test.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(con.poll_key(), "");
    hc.keys.type_now("y");
    EXPECT_EQ(con.poll_key(), "y");
}

TEST_F(ConsoleTest, DrawingBetweenPollsKeepsThemFromWaiting) {
    // Keys queued with type() are held back from these polls, whereas type_now() makes a key
    // available at once. The count of 1 at the end shows that "x" was not consumed.
    hc.keys.type("x");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(con.poll_key(), "");
        con.put_text("a");
    }
    EXPECT_EQ(hc.keys.remaining(), 1u);
}

TEST_F(ConsoleTest, ScreenIsShownBeforeWaitingButNotForKeysTypedAhead) {
    hc.keys.type("x");
    con.put_text("a");
    int before = hc.display.presents;
    EXPECT_EQ(con.wait_key(), "x");
    EXPECT_GT(hc.display.presents, before);

    // Keys already typed are taken at once: a quick run of keys draws at
    // most one frame on the way, not one per key.
    hc.keys.type_now("1");
    hc.keys.type_now("2");
    hc.keys.type_now("3");
    hc.keys.type("4");
    before = hc.display.presents;
    for (const char* key : {"1", "2", "3"}) {
        con.put_text(key);
        EXPECT_EQ(con.wait_key(), key);
    }
    // The first three keys are ready, so their waits may cost one frame at most. "4" was queued
    // with type() and needs a real wait, before which the drawn text must be shown.
    EXPECT_LE(hc.display.presents, before + 1);
    EXPECT_EQ(con.wait_key(), "4");
    EXPECT_GT(hc.display.presents, before);
}

}  // namespace
}  // namespace merivs
