/*
 * Drives the whole menu program, and some of its parts alone, through a headless console: keys are
 * scripted first, the code runs, and the test then reads screen cells, in-memory files and the
 * App's state. A wait with no key left throws ScriptExhausted, so a test stops the program at a
 * known point by ending its script; a script that leaves the program gets its status back instead.
 * The fixture's helpers share one console, and tests that need independent runs build further
 * ones, so that no keys, files or colours carry over.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "shell/app.h"
#include "shell/color_file.h"
#include "shell/colors.h"
#include "shell/failure_screen.h"
#include "shell/main_screen.h"
#include "shell/program.h"
#include "support/headless.h"
#include "toolkit/failure.h"
#include "toolkit/keys.h"
#include "toolkit/read_field.h"

namespace merivs {
namespace {

using testing::failure_kind;
using testing::HeadlessConsole;
using testing::ScriptExhausted;

// Two 16-bit numbers, low byte first: foreground 15 (0x0f), then background 12 (0x0c). The zero
// bytes would end a C string early, so a std::string made from this needs the explicit length 4.
constexpr char kDefaultFile[] = "\x0f\x00\x0c\x00";

class ProgramTest : public ::testing::Test {
  protected:
    // Runs the program until the script is used up; the screen then shows
    // what the user last saw.
    void run_until_idle(std::string tail = {}) {
        App app(hc.console, std::move(tail));
        EXPECT_THROW(run_program(app), ScriptExhausted);
        // The App ends with this function, so the state that tests ask about afterwards is copied
        // out; the screen and the files live on in hc.
        menu_row = app.menu_row;
        colors = app.colors;
    }
    // Needs a script that makes the program leave; otherwise ScriptExhausted escapes and fails the
    // test.
    int run_to_end(std::string tail = {}) {
        App app(hc.console, std::move(tail));
        return run_program(app);
    }
    void type(const std::string& key, int times = 1) {
        for (int i = 0; i < times; ++i) hc.keys.type(key);
    }
    // Row of the highlight bar, judged by its colours.
    int bar_row() const {
        // Column 3 lies inside the frame and left of the labels, which start at column 4, so its
        // colours tell the bar whatever the label. The result is 0, which is no menu row, when no
        // row has the bar.
        for (int row = 3; row <= 13; ++row)
            if (hc.cell(row, 3).fg == 15 && hc.cell(row, 3).bg == 0) return row;
        return 0;
    }

    // A settings file that was not written makes at() throw, so a missing save fails the test
    // instead of passing as empty text.
    std::string settings() const { return hc.files.files.at("merivs.cfg"); }

    HeadlessConsole hc;
    int menu_row = 0;
    UserColors colors;
};

TEST_F(ProgramTest, MainScreenLayout) {
    run_until_idle();
    EXPECT_EQ(hc.row(5, 31, 70), "MERIVANTHOLM SUSTAINABLE-GROWTH ANALYSIS");
    EXPECT_EQ(hc.cell(5, 31), (Cell{'M', 15, 12}));
    EXPECT_EQ(hc.row(9, 31, 32), "by");
    EXPECT_EQ(hc.cell(1, 1), (Cell{' ', 15, 12}));
    for (int row = 11; row <= 22; ++row) EXPECT_EQ(hc.row(row, 72, 80), std::string(9, ' '));

    // Menu panel frame and shadow.
    EXPECT_EQ(hc.cell(2, 2), (Cell{218, 15, 15}));
    EXPECT_EQ(hc.cell(2, 20), (Cell{191, 15, 15}));
    EXPECT_EQ(hc.cell(12, 2), (Cell{195, 15, 15}));
    EXPECT_EQ(hc.cell(14, 20), (Cell{217, 15, 15}));
    // The shadow is set off by one row and one column: it starts on row 3 beside the panel and in
    // column 3 below it. The cells at (2, 21) and (15, 2) therefore still show the background.
    EXPECT_EQ(hc.cell(3, 21), (Cell{219, 0, 12}));
    EXPECT_EQ(hc.cell(15, 3), (Cell{219, 0, 12}));
    EXPECT_EQ(hc.cell(2, 21), (Cell{' ', 15, 12}));
    EXPECT_EQ(hc.cell(15, 2), (Cell{' ', 15, 12}));

    const char* labels[] = {"About",           "Applications",    "Procedures",
                            "Cross-Reference", "Instructions",    "Enter Data",
                            "Print Report",    "Colors, (R)eset", "Help"};
    // Labels start at column 4, so the last column is 3 plus the length: "About", with 5
    // characters, is read from columns 4 to 8.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(hc.row(3 + i, 4, 3 + static_cast<int>(std::string(labels[i]).size())), labels[i]);
    // Row 12 holds the divider, so Exit stands on row 13 and not directly under Help on row 11.
    EXPECT_EQ(hc.row(13, 4, 7), "Exit");
    EXPECT_EQ(hc.cell(4, 4), (Cell{'A', 0, 7}));
    EXPECT_EQ(hc.cell(4, 19), (Cell{' ', 15, 15}));

    // The bar covers columns 3..19 of row 3 and nothing else.
    EXPECT_EQ(hc.cell(3, 3), (Cell{' ', 15, 0}));
    EXPECT_EQ(hc.cell(3, 4), (Cell{'A', 15, 0}));
    EXPECT_EQ(hc.cell(3, 19), (Cell{' ', 15, 0}));
    EXPECT_EQ(hc.cell(3, 2), (Cell{179, 15, 15}));
    EXPECT_EQ(hc.cell(3, 20), (Cell{179, 15, 15}));
    // Drawing the menu must leave the user's pair current, not the colours of the panel or the
    // bar, since later output takes the current pair.
    EXPECT_EQ(hc.console.fg(), 15);
    EXPECT_EQ(hc.console.bg(), 12);
}

TEST_F(ProgramTest, TitlePanelOnlyForALoneM) {
    for (const char* tail : {"M", "m", "   m"}) {
        HeadlessConsole other;
        App app(other.console, tail);
        EXPECT_THROW(run_program(app), ScriptExhausted);
        EXPECT_EQ(other.cell(3, 29).ch, 218) << tail;
        EXPECT_EQ(other.cell(21, 29).ch, 195) << tail;
        EXPECT_EQ(other.cell(24, 73), (Cell{219, 0, 12})) << tail;
        EXPECT_EQ(other.cell(5, 31), (Cell{'M', 0, 7})) << tail;
    }
    // Leading blanks are skipped but a trailing one is not: "   m" asks for the panel, "M " does
    // not.
    for (const char* tail : {"", "M ", "xM", "MM", "M M"}) {
        EXPECT_FALSE(wants_title_panel(tail)) << '"' << tail << '"';
    }
}

TEST_F(ProgramTest, BarWrapsAndStepsOverTheDivider) {
    // The bar has ten stops, rows 3 to 11 and row 13. For {9, 1}, nine downs reach 13 and one up
    // passes over 12 to 11; for {10, 3}, ten downs wrap to 3 and the ups then go to 13, 11 and 10.
    struct Case {
        int downs;
        int ups;
        int row;
    };
    // Downs are typed first, then ups.
    for (Case c : {Case{0, 1, 13}, Case{0, 2, 11}, Case{8, 0, 11}, Case{9, 0, 13}, Case{10, 0, 3},
                   Case{9, 1, 11}, Case{10, 3, 10}}) {
        HeadlessConsole run;
        for (int i = 0; i < c.downs; ++i) run.keys.type(keys::kDown);
        for (int i = 0; i < c.ups; ++i) run.keys.type(keys::kUp);
        App app(run.console);
        EXPECT_THROW(run_program(app), ScriptExhausted);
        EXPECT_EQ(app.menu_row, c.row) << c.downs << " down, " << c.ups << " up";
        for (int row = 3; row <= 13; ++row) {
            const bool bar = row == c.row;
            // Both ends are checked on all eleven rows, so a bar left behind on an old row fails
            // just as a missing one does.
            EXPECT_EQ(run.cell(row, 3).bg == 0, bar) << row;
            EXPECT_EQ(run.cell(row, 19).bg == 0, bar) << row;
        }
    }
}

TEST_F(ProgramTest, OtherKeysDoNothing) {
    // The codes of H and P, 72 and 80, are also the PC scan codes of the up and down arrows; as
    // plain letters they must not move the bar.
    for (const std::string& key :
         {std::string("H"), std::string("P"), keys::kEscape, keys::extended(keys::kScanF1),
          keys::kLeft, keys::kPageDown, std::string("q")})
        type(key);
    run_until_idle();
    EXPECT_EQ(menu_row, 3);
    EXPECT_EQ(colors.user_fg, 15);
    EXPECT_TRUE(hc.files.files.empty());
}

TEST_F(ProgramTest, XLeavesAtOnceWithTheScreenBlack) {
    // The bar stands on row 7 when x is typed, so leaving cannot depend on its being on Exit.
    type(keys::kDown, 4);
    type("x");
    EXPECT_EQ(run_to_end(), 0);
    EXPECT_EQ(hc.cell(1, 1), (Cell{' ', 0, 0}));
    EXPECT_EQ(hc.cell(25, 80), (Cell{' ', 0, 0}));
    EXPECT_EQ(hc.console.cursor_row(), 1);
}

TEST_F(ProgramTest, EnterOnExitLeaves) {
    // One step up from row 3 wraps round to Exit on row 13.
    type(keys::kUp);
    type(keys::kEnter);
    EXPECT_EQ(run_to_end(), 0);
}

TEST_F(ProgramTest, EachInformationRowShowsItsOwnFile) {
    const std::pair<int, std::string> entries[] = {{3, "merivs1.txt"}, {4, "merivs2.txt"},
                                                   {5, "merivs3.txt"}, {6, "merivs4.txt"},
                                                   {7, "merivs5.txt"}, {11, "merivs.hlp"}};
    for (const auto& [row, name] : entries) {
        HeadlessConsole run;
        run.files.files[name] = "This is " + name + "\r\n";
        // One Down for each row below 3, so Help on row 11 takes eight; none of these rows lies
        // past the divider.
        for (int i = 3; i < row; ++i) run.keys.type(keys::kDown);
        run.keys.type(keys::kEnter);
        App app(run.console);
        // The script runs out while the page waits for its key.
        EXPECT_THROW(run_program(app), ScriptExhausted);
        // "This is " has 8 characters, so the line ends at column 8 plus the length of the name.
        EXPECT_EQ(run.row(1, 1, 8 + static_cast<int>(name.size())), "This is " + name) << row;
        EXPECT_EQ(run.row(4, 1, 25), "Press any key to continue") << row;
    }
}

TEST_F(ProgramTest, LeavingAPageRedrawsTheMenuOnTheSameRow) {
    hc.files.files["merivs.hlp"] = "Help text\r\n";
    type(keys::kUp, 2);  // Help
    type(keys::kEnter);
    type(" ");
    run_until_idle();
    EXPECT_EQ(menu_row, 11);
    EXPECT_EQ(bar_row(), 11);
    EXPECT_EQ(hc.row(5, 31, 70), "MERIVANTHOLM SUSTAINABLE-GROWTH ANALYSIS");
    EXPECT_EQ(hc.console.fg(), 15);
    EXPECT_EQ(hc.console.bg(), 12);
}

TEST_F(ProgramTest, DataEntryMovesTheBarOnlyWhenConfirmed) {
    type(keys::kDown, 5);  // Enter Data
    type(keys::kEnter);
    type(keys::kEscape);  // leaves the form
    run_until_idle();
    EXPECT_EQ(menu_row, 8);
    EXPECT_EQ(bar_row(), 8);

    // A second console starts again on row 3 without data, so five downs lead to the form once
    // more.
    HeadlessConsole run;
    for (int i = 0; i < 5; ++i) run.keys.type(keys::kDown);
    run.keys.type(keys::kEnter);
    run.keys.type(keys::kEnter);  // starts the questions
    run.keys.type_line("1");      // one category
    for (int i = 0; i < 8; ++i) run.keys.type_line("1");
    run.keys.type_line("");  // accepts the figures
    App app(run.console);
    EXPECT_THROW(run_program(app), ScriptExhausted);
    // Confirmed figures move the bar from Enter Data on row 8 to Print Report on row 9.
    EXPECT_EQ(app.menu_row, 9);
    EXPECT_EQ(run.cell(9, 3), (Cell{' ', 15, 0}));
    EXPECT_NE(run.cell(8, 3).bg, 0);
    EXPECT_EQ(app.data.eoa, 1.0f);
}

TEST_F(ProgramTest, FirstRunStartsInTheDefaultPairAndWritesNothing) {
    run_until_idle();
    EXPECT_EQ(colors.user_fg, 15);
    EXPECT_EQ(colors.user_bg, 12);
    EXPECT_TRUE(hc.files.files.empty());
}

// Start-up never writes: a repaired pair is saved with the first change.
struct LoadCase {
    // Raw bytes of the settings file. The cases give an explicit length because the numbers
    // contain zero bytes.
    std::string stored;
    int fg;
    int bg;
};

TEST_F(ProgramTest, LoadRulesForStoredPairs) {
    const std::string tail_bytes = std::string("\x05\x00\x05\x00", 4) + "extra";
    // Equal colours, such as 5 on 5, give way to the default pair; a missing second number counts
    // as 0; bytes after the fourth are ignored. A foreground of 20 (0x14) is accepted, while a
    // foreground of 40 (0x28), a background of 16 (0x10) or a negative number (0xffff as 16 signed
    // bits) is not.
    const LoadCase cases[] = {
        {std::string("\x05\x00\x05\x00", 4), 15, 12},
        {std::string("\x03\x00", 2), 3, 0},
        {std::string("\x01\x00\x02\x00rest", 8), 1, 2},
        {tail_bytes, 15, 12},
        {std::string("\x14\x00\x03\x00", 4), 20, 3},
        // Pairs the console cannot show start in the default pair.
        {std::string("\x28\x00\x01\x00", 4), 15, 12},
        {std::string("\x01\x00\x10\x00", 4), 15, 12},
        {std::string("\xff\xff\x01\x00", 4), 15, 12},
    };
    for (const LoadCase& c : cases) {
        HeadlessConsole console;
        console.files.files["merivs.cfg"] = c.stored;
        UserColors loaded;
        load_colors(console.console, loaded, "merivs.cfg");
        EXPECT_EQ(loaded.user_fg, c.fg);
        EXPECT_EQ(loaded.user_bg, c.bg);
        EXPECT_EQ(console.console.fg(), c.fg);
        EXPECT_EQ(console.files.files.at("merivs.cfg"), c.stored);
    }
}

TEST_F(ProgramTest, ColourCycleSteps) {
    struct Step {
        int fg, bg, next_fg, next_bg;
    };
    // The foreground goes up by 1 and returns to 0 after 15. The background goes up by 3 and
    // starts again at 0 once it passes 15, without keeping the remainder: 15 + 3 = 18 gives 0, not
    // 2.
    for (Step s :
         {Step{15, 12, 0, 15}, Step{14, 13, 15, 0}, Step{0, 15, 1, 0}, Step{4, 9, 5, 12}}) {
        UserColors c{static_cast<std::int16_t>(s.fg), static_cast<std::int16_t>(s.bg)};
        cycle_colors(hc.console, c, "merivs.cfg");
        EXPECT_EQ(c.user_fg, s.next_fg);
        EXPECT_EQ(c.user_bg, s.next_bg);
        // The step also saves, so the file must already hold the new pair.
        EXPECT_EQ(color_file::decode(settings()).user_fg, s.next_fg);
        EXPECT_EQ(color_file::decode(settings()).user_bg, s.next_bg);
    }
}

TEST_F(ProgramTest, TheCycleHasFortyEightDistinctPairs) {
    UserColors c{15, 12};
    std::set<std::pair<int, int>> seen;
    // The foreground repeats every 16 steps and the background, on multiples of 3 from 0 to 15,
    // every 6, so the pair returns after their least common multiple, 48. Both change parity at
    // each step and start as odd and even, so they never become equal.
    for (int i = 0; i < 48; ++i) {
        cycle_colors(hc.console, c, "merivs.cfg");
        EXPECT_NE(c.user_fg, c.user_bg);
        EXPECT_EQ(c.user_bg % 3, 0);
        seen.insert({c.user_fg, c.user_bg});
    }
    EXPECT_EQ(seen.size(), 48u);
    EXPECT_EQ(c.user_fg, 15);
    EXPECT_EQ(c.user_bg, 12);
}

TEST_F(ProgramTest, FortyEightPressesOfColorsComeBackToTheDefault) {
    type(keys::kDown, 7);  // Colors, (R)eset
    // The bar stays on Colors after a redraw, so each further ENTER steps the pair again.
    type(keys::kEnter, 48);
    run_until_idle();
    EXPECT_EQ(colors.user_fg, 15);
    EXPECT_EQ(colors.user_bg, 12);
    EXPECT_EQ(settings(), std::string(kDefaultFile, 4));
}

TEST_F(ProgramTest, CycleRedrawsInTheNewPairAndPersists) {
    type(keys::kDown, 7);
    type(keys::kEnter);
    run_until_idle();
    EXPECT_EQ(hc.cell(1, 1), (Cell{' ', 0, 15}));
    EXPECT_EQ(bar_row(), 10);
    // The pair that follows 15 on 12 is 0 on 15. It starts with a zero byte, so without the length
    // the expected text would be empty.
    EXPECT_EQ(settings(), std::string("\x00\x00\x0f\x00", 4));

    // Only the files pass to the second console, so the pair it starts with can have come from
    // nowhere but the saved settings.
    HeadlessConsole next_run;
    next_run.files.files = hc.files.files;
    App app(next_run.console);
    EXPECT_THROW(run_program(app), ScriptExhausted);
    EXPECT_EQ(app.colors.user_fg, 0);
    EXPECT_EQ(app.colors.user_bg, 15);
}

TEST_F(ProgramTest, ResetRestoresTheDefaultFromAnyPair) {
    // 3 on 6 is a pair that loads as it stands, so the reset really has something to change.
    hc.files.files["merivs.cfg"] = std::string("\x03\x00\x06\x00", 4);
    type("r");
    run_until_idle();
    EXPECT_EQ(colors.user_fg, 15);
    EXPECT_EQ(colors.user_bg, 12);
    EXPECT_EQ(settings(), std::string(kDefaultFile, 4));
    EXPECT_EQ(hc.cell(1, 1), (Cell{' ', 15, 12}));
}

TEST_F(ProgramTest, UnwritableSettingsAreReportedAndTheRunGoesOn) {
    for (const std::string message : {"Path not found", "Disk full"}) {
        HeadlessConsole console;
        console.files.fail_open = message;
        App app(console.console);
        console.keys.type("R");
        // The panel is showing when the script runs out.
        EXPECT_THROW(run_program(app), ScriptExhausted);
        // The message starts at column 5, so "Disk full", with 9 characters, ends at column 13.
        EXPECT_EQ(console.row(3, 5, 4 + static_cast<int>(message.size())), message);
        EXPECT_EQ(console.row(5, 5, 29), "Press any key to continue");
        EXPECT_EQ(console.cell(3, 5).bg, 7);
    }
}

TEST_F(ProgramTest, UnwritableSettingsKeepTheNewPairForTheRun) {
    HeadlessConsole console;
    console.files.fail_open = "Path not found";
    App app(console.console);
    console.keys.type(keys::kDown);  // to row 4
    // With the one before, these make seven downs, from row 3 to Colors on row 10.
    for (int i = 0; i < 6; ++i) console.keys.type(keys::kDown);
    console.keys.type(keys::kEnter);
    console.keys.type(" ");  // dismisses the panel
    EXPECT_THROW(run_program(app), ScriptExhausted);
    EXPECT_EQ(app.colors.user_fg, 0);
    EXPECT_EQ(app.colors.user_bg, 15);
    EXPECT_EQ(console.cell(1, 1), (Cell{' ', 0, 15}));
    EXPECT_EQ(app.menu_row, 10);
}

TEST_F(ProgramTest, FailureScreenLayout) {
    hc.console.locate(10, 20);
    hc.console.put_text("abc");
    // The key struck ahead must not answer the prompt. If it did, "k" would be left over and the
    // check on remaining() would fail.
    hc.keys.type_now("typed ahead");
    hc.keys.type("k");
    show_failure_screen(hc.console, "Illegal function call");
    EXPECT_EQ(hc.row(11, 1, 61), "Illegal function call in module MERIVS   at address 0000:0000");
    EXPECT_EQ(hc.row(12), std::string(80, ' '));
    EXPECT_EQ(hc.row(13, 1, 31), "Hit any key to return to system");
    EXPECT_EQ(hc.keys.remaining(), 0u);
}

TEST_F(ProgramTest, BreakScreenFollowsTheTypedText) {
    hc.console.locate(5, 1);
    hc.keys.type_chars("12");
    hc.keys.type(keys::kCtrlC);
    // read_field stops at Ctrl-C, so this key is left for the break screen to wait for.
    hc.keys.type("k");
    EXPECT_EQ(failure_kind([&] { read_field(hc.console, "Q"); }), Failure::Kind::kBreak);
    show_break_screen(hc.console);
    // "Q? 12" fills columns 1 to 5 and the cursor stays behind it, so the break text follows from
    // column 6.
    EXPECT_EQ(hc.row(5, 1, 12), "Q? 12*Break*");
    EXPECT_EQ(hc.row(6, 1, 31), "Hit any key to return to system");
}

}  // namespace
}  // namespace merivs
