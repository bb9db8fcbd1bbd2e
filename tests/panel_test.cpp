/*
 * Draws panels and highlight bars on a headless console, then reads back characters and colours
 * cell by cell. The checks cover the cells just outside each shape as well as those inside, and
 * also the colours and cursor position that the drawing leaves behind for whatever is written
 * next.
 */
#include "toolkit/panel.h"

#include <gtest/gtest.h>

#include "support/headless.h"
#include "toolkit/highlight_bar.h"

namespace merivs {
namespace {

using testing::HeadlessConsole;

// The right border stands at left_col + span + 2, here column 20, which leaves span + 1 = 17
// columns inside.
constexpr PanelBox kMenuBox{.left_col = 2, .span = 16, .top_row = 2, .bottom_row = 14};
// A run includes the column left_col + span, so this one covers 3 to 19, exactly the inside of the
// menu panel.
constexpr RowRun kMenuRow3{.left_col = 3, .row = 3, .span = 16};

class PanelTest : public ::testing::Test {
  protected:
    // Fills the screen with a colour pair the panels do not use, so that an untouched cell can be
    // recognised.
    void SetUp() override {
        hc.console.set_color(2, 3);
        hc.console.clear_screen();
    }
    HeadlessConsole hc;
};

TEST_F(PanelTest, MenuPanelCellsAndColours) {
    draw_panel(hc.console, kMenuBox, {.normal = {15, 12}, .shadow_fg = 0, .panel_bg = 15});
    // The character 0 is a placeholder that frame_cell replaces; just the colours are taken from
    // here.
    const Cell frame{0, 15, 15};
    auto frame_cell = [&](unsigned char ch) { return Cell{ch, frame.fg, frame.bg}; };

    EXPECT_EQ(hc.cell(2, 2), frame_cell(218));
    for (int col = 3; col <= 19; ++col) EXPECT_EQ(hc.cell(2, col), frame_cell(196));
    EXPECT_EQ(hc.cell(2, 20), frame_cell(191));
    for (int row = 3; row <= 13; ++row) {
        // The divider, two rows above the bottom border, is checked separately below.
        if (row == 12) continue;
        EXPECT_EQ(hc.cell(row, 2), frame_cell(179)) << row;
        EXPECT_EQ(hc.cell(row, 20), frame_cell(179)) << row;
        for (int col = 3; col <= 19; ++col) EXPECT_EQ(hc.cell(row, col), frame_cell(' '));
    }
    EXPECT_EQ(hc.cell(12, 2), frame_cell(195));
    for (int col = 3; col <= 19; ++col) EXPECT_EQ(hc.cell(12, col), frame_cell(196));
    EXPECT_EQ(hc.cell(12, 20), frame_cell(180));
    EXPECT_EQ(hc.cell(14, 2), frame_cell(192));
    for (int col = 3; col <= 19; ++col) EXPECT_EQ(hc.cell(14, col), frame_cell(196));
    EXPECT_EQ(hc.cell(14, 20), frame_cell(217));

    // The shadow is the panel's outline moved one column right and one row down, so the cells at
    // (2, 21) and (15, 2) keep the background.
    const Cell shadow{219, 0, 12};
    for (int row = 3; row <= 14; ++row) EXPECT_EQ(hc.cell(row, 21), shadow) << row;
    for (int col = 3; col <= 21; ++col) EXPECT_EQ(hc.cell(15, col), shadow) << col;
    EXPECT_EQ(hc.cell(2, 21), (Cell{' ', 2, 3}));
    EXPECT_EQ(hc.cell(15, 2), (Cell{' ', 2, 3}));

    EXPECT_EQ(hc.console.fg(), 15);
    EXPECT_EQ(hc.console.bg(), 12);
    // The cursor ends just past the right end of the divider, not at the bottom of the panel.
    EXPECT_EQ(hc.console.cursor_row(), 12);
    EXPECT_EQ(hc.console.cursor_col(), 21);
}

TEST_F(PanelTest, DividerOnTheTopRowOfAThreeRowPanel) {
    draw_panel(hc.console, {.left_col = 5, .span = 4, .top_row = 5, .bottom_row = 7},
               {.normal = {15, 12}, .shadow_fg = 0, .panel_bg = 15});
    // With the bottom at 7 the divider falls on row 5, the top border itself, and its tee
    // characters replace the top corners.
    EXPECT_EQ(hc.row(5, 5, 11), "\xc3\xc4\xc4\xc4\xc4\xc4\xb4");
    EXPECT_EQ(hc.row(7, 5, 11), "\xc0\xc4\xc4\xc4\xc4\xc4\xd9");
}

TEST_F(PanelTest, HibarRecoloursExactlyItsRun) {
    draw_panel(hc.console, kMenuBox, {.normal = {15, 12}, .shadow_fg = 0, .panel_bg = 15});
    hc.console.set_color(0, 7);
    hc.console.locate(3, 4);
    hc.console.put_text("About");
    // A pair found nowhere in the expected cells, which shows that the bar uses the colours passed
    // to it and not the current ones.
    hc.console.set_color(9, 9);

    highlight_run(hc.console, kMenuRow3, {15, 12}, {15, 0});
    for (int col = 3; col <= 19; ++col) EXPECT_EQ(hc.cell(3, col).bg, 0) << col;
    EXPECT_EQ(hc.cell(3, 4), (Cell{'A', 15, 0}));
    EXPECT_EQ(hc.cell(3, 3), (Cell{' ', 15, 0}));
    EXPECT_EQ(hc.cell(3, 2), (Cell{179, 15, 15}));
    EXPECT_EQ(hc.cell(3, 20), (Cell{179, 15, 15}));
    // The first pair passed is what stays current afterwards; the second is what the run is
    // painted in.
    EXPECT_EQ(hc.console.fg(), 15);
    EXPECT_EQ(hc.console.bg(), 12);
    EXPECT_EQ(hc.console.cursor_row(), 3);
    EXPECT_EQ(hc.console.cursor_col(), 20);

    // Painting the same run again replaces the bar's colours and leaves the text in place.
    highlight_run(hc.console, kMenuRow3, {15, 12}, {0, 7});
    for (int col = 3; col <= 19; ++col) EXPECT_EQ(hc.cell(3, col).bg, 7) << col;
    EXPECT_EQ(hc.row(3, 3, 19), " About           ");
}

}  // namespace
}  // namespace merivs
