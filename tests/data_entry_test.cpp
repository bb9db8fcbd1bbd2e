/*
 * Drives data entry through a headless console whose keys are scripted in advance, then checks the
 * outcome, the screen cells and the analysis record. A test queues ENTER for the form, the replies
 * in question order (count, debts, equity, tax rate, dividends, interest rates, earnings, assets,
 * EBIT) and a reply to the confirmation, and only then starts the entry. Where the script stops
 * short, the entry throws ScriptExhausted at the next key it waits for, which lets a test inspect
 * the screen in the middle of a question. The record is expected to change only when an entry is
 * confirmed and its calculation succeeds.
 */
#include "shell/data_entry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/growth.h"
#include "analysis/report_titles.h"
#include "reports/report_menu.h"
#include "support/headless.h"
#include "support/record_figures.h"
#include "toolkit/keys.h"
#include "toolkit/user_colors.h"

namespace merivs {
namespace {

using testing::HeadlessConsole;
using testing::ScriptExhausted;

// The labels stand in question order, label k on row 3 + 2k. They must be exactly 57 characters
// long, because the form test compares them with columns 5 to 61 inclusive.
constexpr std::string_view kLabels[] = {
    "Number of Debt Categories (enter up to 10 categories) . :",
    "Debt (for each category)  . . . . . . . . . . . . . . . :",
    "Equity  . . . . . . . . . . . . . . . . . . . . . . . . :",
    "Tax Rate (decimal percentage) . . . . . . . . . . . . . :",
    "Dividends . . . . . . . . . . . . . . . . . . . . . . . :",
    "Interest Rate (decimal percentage for each category)  . :",
    "Earnings After Dividends  . . . . . . . . . . . . . . . :",
    "Beginning-of-Period Assets  . . . . . . . . . . . . . . :",
    "Earnings Before Interest and Taxes (EBIT) . . . . . . . :",
};

// n must not be negative: the cast would turn it into a huge length.
std::string blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

// The record as SetUp leaves it, for checking that an interrupted entry has written nothing.
AnalysisData initial_record() {
    AnalysisData data;
    init_analysis_data(data);
    return data;
}

// Holds one console, one record and one pair of colors per test. Tests that loop over several
// scripts build their own console and record instead, so that no keys or figures carry over from
// one case to the next.
class DataEntryTest : public ::testing::Test {
  protected:
    // The console starts in the user's colors because tests check that 15 on 12 is in force again
    // after an entry, although the form itself draws in 0 on 7.
    void SetUp() override {
        init_analysis_data(data);
        hc.console.set_color(colors.user_fg, colors.user_bg);
    }

    // Enters without kept figures, so replies start empty. Tests of kept figures call enter_data
    // directly with a fourth argument.
    EntryOutcome run() { return enter_data(hc.console, data, colors); }

    // Only queues the lines; they are consumed when the entry runs, so this has to come before
    // run().
    void replies(std::initializer_list<std::string_view> lines) {
        for (std::string_view line : lines) hc.keys.type_line(line);
    }

    // ENTER on the form and one category's figures, up to the confirmation.
    void one_category(std::string_view debt = "1500", std::string_view equity = "1000") {
        hc.keys.type(keys::kEnter);
        // Order: count, debt, equity, tax rate, dividends, interest rate, earnings, assets, EBIT.
        // The confirmation is left unanswered, so the caller must still queue a reply to it.
        replies({"1", debt, equity, "0.34", "40", "0.05", "60", "1000", "150"});
    }

    // The 16 columns in which an accepted figure is echoed: its sign in column 61, the number
    // right-aligned up to column 76. While a question is open, the same area holds "? " and the
    // reply from column 63.
    std::string value(int row) const { return hc.row(row, 61, 76); }

    HeadlessConsole hc;
    AnalysisData data;
    UserColors colors{15, 12};
};

// The x and the up key come before ESCAPE to show that the form ignores other keys: had either
// ended the wait, the choice would not be kLeave.
TEST_F(DataEntryTest, FormShowsTheLabelsAndWaitsForEnterOrEscape) {
    hc.keys.type("x");
    hc.keys.type(keys::kUp);
    hc.keys.type(keys::kEscape);
    EXPECT_EQ(draw_entry_form(hc.console, colors), FormChoice::kLeave);

    EXPECT_EQ(hc.cell(2, 2).ch, 218);
    EXPECT_EQ(hc.cell(2, 78).ch, 191);
    EXPECT_EQ(hc.cell(20, 2).ch, 195);
    EXPECT_EQ(hc.cell(22, 78).ch, 217);
    EXPECT_EQ(hc.cell(23, 79).ch, 219);
    // k runs from 0 to 8, so the rows checked are 3, 5 and so on to 19.
    for (int k = 0; k < 9; ++k) EXPECT_EQ(hc.row(3 + 2 * k, 5, 61), kLabels[k]) << k;
    EXPECT_EQ(hc.row(21, 5, 58), "Press ENTER to Continue, or ESCAPE to Exit data entry.");
    EXPECT_EQ(hc.cell(3, 5).fg, 0);
    EXPECT_EQ(hc.cell(3, 5).bg, 7);
    EXPECT_EQ(hc.cell(1, 1).bg, 12);
}

TEST_F(DataEntryTest, EnterReplacesTheFooter) {
    hc.keys.type(keys::kEnter);
    EXPECT_EQ(draw_entry_form(hc.console, colors), FormChoice::kContinue);
    // The 44 blanks matter: "DATA ENTRY" has 10 characters and the prompt it replaces has 54, so
    // the rest of the prompt must be wiped.
    EXPECT_EQ(hc.row(21, 5, 58), "DATA ENTRY" + blanks(44));
}

// Equity and growth rate are given values that initialization would not leave, so a reset on the
// way out would show. The debt table also keeps its initial 21 elements instead of being resized
// to a count.
TEST_F(DataEntryTest, EscapeLeavesEverythingAsItWas) {
    data.equity = 5.0f;
    data.growth_rate = 0.5f;
    hc.keys.type(keys::kEscape);
    EXPECT_EQ(run(), EntryOutcome::kLeft);
    EXPECT_EQ(data.equity, 5.0f);
    EXPECT_EQ(data.growth_rate, 0.5f);
    EXPECT_EQ(data.debt.size(), 21u);
    EXPECT_EQ(hc.console.fg(), 15);
    EXPECT_EQ(hc.console.bg(), 12);
}

TEST_F(DataEntryTest, OneCategoryIsAskedEchoedAndComputed) {
    one_category();
    hc.keys.type_line("y");
    EXPECT_EQ(run(), EntryOutcome::kConfirmed);

    EXPECT_EQ(hc.row(3, 61, 76), "#           1   ");
    EXPECT_EQ(hc.row(5, 47, 60), " Category A . ");
    EXPECT_EQ(value(5), "$        1500.00");
    EXPECT_EQ(value(7), "$        1000.00");
    EXPECT_EQ(value(9), "%           0.34");
    EXPECT_EQ(value(11), "$          40.00");
    EXPECT_EQ(hc.row(13, 5, 60), "Interest Rate (decimal percentage)  . . .  Category A . ");
    EXPECT_EQ(value(13), "%           0.05");
    EXPECT_EQ(value(15), "$          60.00");
    EXPECT_EQ(value(17), "$        1000.00");
    EXPECT_EQ(value(19), "$         150.00");
    EXPECT_EQ(hc.row(21, 5, 32), "Is the data correct (Y/n)? y");
    EXPECT_EQ(hc.cell(21, 32).fg, 0);
    EXPECT_EQ(hc.cell(21, 32).bg, 7);
    EXPECT_EQ(hc.cell(19, 62).fg, 0);

    EXPECT_EQ(data.category_count(), 1.0f);
    // Categories are numbered from 1 and element 0 is not one of them, so one category means two
    // elements.
    EXPECT_EQ(data.debt.size(), 2u);
    EXPECT_EQ(data.debt[1], 1500.0f);
    EXPECT_EQ(data.interest_rate[1], 0.05f);
    EXPECT_EQ(data.tax_rate, 0.34f);
    // From the replies: EBIT 150 over assets 1000 is 0.15, and earnings 60 over dividends 40 is
    // 1.5.
    EXPECT_FLOAT_EQ(data.eoa, 0.15f);
    EXPECT_FLOAT_EQ(data.retention_ratio, 1.5f);
    EXPECT_NE(data.growth_rate, 0.0f);
    EXPECT_EQ(hc.console.fg(), 15);
    EXPECT_EQ(hc.console.bg(), 12);
}

// A count of 11 is out of range. The script ends there, so the entry stops at the repeated
// question: the value area is cleared, the cursor is back at column 63, and neither the row below
// nor the next label is disturbed.
TEST_F(DataEntryTest, RefusedFigureIsAskedAgainInPlace) {
    hc.keys.type(keys::kEnter);
    replies({"11"});
    EXPECT_THROW(run(), ScriptExhausted);
    EXPECT_EQ(hc.row(3, 61, 76), "? " + blanks(14));
    EXPECT_EQ(hc.row(4, 3, 77), blanks(75));
    EXPECT_EQ(hc.row(5, 5, 61), kLabels[1]);
    EXPECT_EQ(hc.console.cursor_row(), 3);
    EXPECT_EQ(hc.console.cursor_col(), 63);
}

// Each list holds nine figures plus the refused ones, which stand directly before their
// replacement. A limit that accepted a refused figure would shift the later replies by one
// question, so the kept value or the count of remaining keys would come out wrong.
TEST_F(DataEntryTest, RangeRules) {
    const struct {
        const char* name;
        std::initializer_list<std::string_view> figures;  // count .. EBIT, refusals included
        float AnalysisData::*field;
        float kept;
    } cases[] = {
        {"equity limit",
         {"1", "0", "1000000000", "5", "0", "0", "0", "0", "1", "0"},
         &AnalysisData::equity,
         5.0f},
        {"amount rounding up to the limit",
         {"1", "0", "999999968", "999999967", "0", "0", "0", "0", "1", "0"},
         &AnalysisData::equity,
         999999936.0f},
        {"tax rate",
         {"1", "0", "1", "1.01", "1", "0", "0", "0", "1", "0"},
         &AnalysisData::tax_rate,
         1.0f},
        {"negative tax rate",
         {"1", "0", "1", "-5", "0", "0", "0", "1", "0"},
         &AnalysisData::tax_rate,
         -5.0f},
        {"dividends",
         {"1", "0", "1", "0", "2e9", "7", "0", "0", "1", "0"},
         &AnalysisData::dividends,
         7.0f},
        {"earnings",
         {"1", "0", "1", "0", "1", "0", "1e10", "8", "1", "0"},
         &AnalysisData::earnings_after_dividends,
         8.0f},
        {"assets",
         {"1", "0", "1", "0", "1", "0", "0", "1e9", "3", "0"},
         &AnalysisData::beginning_assets,
         3.0f},
        {"ebit",
         {"1", "0", "1", "0", "1", "0", "0", "1", "1000000001", "-9"},
         &AnalysisData::ebit,
         -9.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessConsole console;
        AnalysisData record;
        init_analysis_data(record);
        console.keys.type(keys::kEnter);
        for (std::string_view figure : c.figures) console.keys.type_line(figure);
        console.keys.type_line("y");
        EXPECT_EQ(enter_data(console.console, record, colors), EntryOutcome::kConfirmed);
        EXPECT_EQ(record.*c.field, c.kept);
        // An empty queue proves that a refused figure cost exactly one extra reply.
        EXPECT_EQ(console.keys.remaining(), 0u);
    }
}

// The echo shows the float held in the record, not the characters typed: 999999967 is held as
// 999999936.
TEST_F(DataEntryTest, AmountJustBelowTheLimitShowsAsHeld) {
    one_category("999999967");
    hc.keys.type_line("y");
    EXPECT_EQ(run(), EntryOutcome::kConfirmed);
    EXPECT_EQ(value(5), "$   999999936.00");
}

TEST_F(DataEntryTest, ReplyTypedPastTheValueAreaKeepsItsTail) {
    // 17 characters from column 63 reach column 79; the echo covers 61..76 only.
    hc.keys.type(keys::kEnter);
    replies({"1", "0", "1", "0", "1", "0", "0", "1", "00000000000000150", "y"});
    EXPECT_EQ(run(), EntryOutcome::kConfirmed);
    // The typed zeros up to column 76 are overwritten by the echo, and the last three characters,
    // 150, remain in columns 77 to 79.
    EXPECT_EQ(hc.row(19, 61, 79), "$         150.00150");
    EXPECT_EQ(data.ebit, 150.0f);
}

TEST_F(DataEntryTest, NegativeTaxRateIsShown) {
    hc.keys.type(keys::kEnter);
    replies({"1", "0", "1", "-5", "0", "0", "0", "1", "0", "y"});
    EXPECT_EQ(run(), EntryOutcome::kConfirmed);
    EXPECT_EQ(value(9), "%          -5.00");
}

// Zero, an empty reply, a negative count and a fraction below one are not asked again; the count
// becomes exactly 1, in the record and on the form, and one debt and one rate are asked.
TEST_F(DataEntryTest, CountBelowOneGivesOneCategory) {
    for (std::string_view count : {"0", "", "-4", "0.4"}) {
        SCOPED_TRACE(count);
        HeadlessConsole console;
        AnalysisData record;
        init_analysis_data(record);
        console.keys.type(keys::kEnter);
        console.keys.type_line(count);
        for (std::string_view figure : {"100", "1", "0", "0", "0.1", "0", "1", "0", "y"})
            console.keys.type_line(figure);
        EXPECT_EQ(enter_data(console.console, record, colors), EntryOutcome::kConfirmed);
        EXPECT_EQ(record.category_count(), 1.0f);
        EXPECT_EQ(record.debt[1], 100.0f);
        EXPECT_EQ(console.row(3, 61, 73), "#           1");
        // One category: the confirmation stands on the form's footer line.
        EXPECT_EQ(console.row(21, 5, 30), "Is the data correct (Y/n)?");
    }
}

// The limit applies to the count as typed, not to its whole part: 10.5 is refused although it
// would give ten categories. Both 10.5 and 11 are used up before 10 is taken.
TEST_F(DataEntryTest, CountOfTenAndAHalfIsRefused) {
    hc.keys.type(keys::kEnter);
    replies({"10.5", "11", "10"});
    for (int i = 0; i < 10; ++i) replies({std::to_string(i + 1)});
    replies({"1", "0", "1"});
    for (int i = 0; i < 10; ++i) replies({"0.01"});
    replies({"0", "1", "0", "y"});
    EXPECT_EQ(run(), EntryOutcome::kConfirmed);
    EXPECT_EQ(data.category_count(), 10.0f);
    ASSERT_EQ(data.debt.size(), 11u);
    EXPECT_EQ(data.debt[10], 10.0f);
    // The listing starts with A on row 4, so the tenth category, J, is on row 13.
    EXPECT_EQ(hc.row(13, 8, 35), "J" + blanks(11) + "$          10.00");
}

// The form rounds 2.5 to 3, where rounding half to even would show 2, yet only debts A and B are
// asked: after two debts the cursor is on row 7, the equity question.
TEST_F(DataEntryTest, HalfCountShowsRoundedAwayFromZeroOnTheForm) {
    hc.keys.type(keys::kEnter);
    replies({"2.5", "100", "200"});
    EXPECT_THROW(run(), ScriptExhausted);  // at the equity question
    EXPECT_EQ(hc.row(3, 61, 73), "#           3");
    EXPECT_EQ(hc.row(5, 47, 57), " Category B");
    EXPECT_EQ(value(5), "$         200.00");
    EXPECT_EQ(hc.console.cursor_row(), 7);
}

// With more than one category the figures are listed on a screen of their own, in the user's
// colors, and the confirmation moves from row 21 of the form to row 18 in a smaller frame.
TEST_F(DataEntryTest, ListingAndConfirmationFrame) {
    hc.keys.type(keys::kEnter);
    replies({"2", "1500", "2500", "1000", "0.3", "10", "0.08", "0.1", "20", "1000", "150"});
    hc.keys.type_line("y");
    EXPECT_EQ(run(), EntryOutcome::kConfirmed);

    EXPECT_EQ(hc.row(2, 5, 51), "CATEGORY             DEBT              INTEREST");
    EXPECT_EQ(hc.row(3), blanks(80));
    EXPECT_EQ(hc.row(4, 1, 56), blanks(7) + "A" + blanks(11) + "$        1500.00" + blanks(4) +
                                    "$           0.08" + " ");
    EXPECT_EQ(hc.row(5, 1, 56), blanks(7) + "B" + blanks(11) + "$        2500.00" + blanks(4) +
                                    "$           0.10" + " ");
    EXPECT_EQ(hc.row(6), blanks(80));
    EXPECT_EQ(hc.cell(4, 20).fg, 15);
    EXPECT_EQ(hc.cell(4, 20).bg, 12);

    EXPECT_EQ(hc.cell(17, 2).ch, 218);
    EXPECT_EQ(hc.cell(17, 38).ch, 191);
    EXPECT_EQ(hc.cell(20, 2).ch, 195);
    EXPECT_EQ(hc.cell(22, 38).ch, 217);
    EXPECT_EQ(hc.cell(23, 39).ch, 219);
    EXPECT_EQ(hc.row(18, 5, 32), "Is the data correct (Y/n)? y");
    EXPECT_EQ(hc.row(21, 5, 14), "DATA ENTRY");
    EXPECT_EQ(hc.cell(18, 32).fg, 0);
    EXPECT_EQ(hc.cell(18, 32).bg, 7);
    EXPECT_EQ(data.debt[2], 2500.0f);
    // Debts of 1500 and 2500 over equity of 1000 give 4.
    EXPECT_FLOAT_EQ(data.total_debt_to_equity, 4.0f);
}

// The record keeps the count as typed, 2.5, while its whole part sets how many categories are
// asked, stored and listed. Row 6 must stay blank, since a third category would be listed there.
TEST_F(DataEntryTest, HalfCountIsShownRoundedButTwoCategoriesAreAsked) {
    hc.keys.type(keys::kEnter);
    replies({"2.5", "100", "200", "1000", "0.3", "10", "0.05", "0.06", "20", "1000", "150"});
    hc.keys.type_line("");
    EXPECT_EQ(run(), EntryOutcome::kConfirmed);
    EXPECT_EQ(data.category_count(), 2.5f);
    EXPECT_EQ(data.debt.size(), 3u);
    EXPECT_EQ(hc.row(4, 8, 8), "A");
    EXPECT_EQ(hc.row(5, 8, 8), "B");
    EXPECT_EQ(hc.row(6), blanks(80));
    EXPECT_EQ(hc.keys.remaining(), 0u);
}

TEST_F(DataEntryTest, CountAboveOneWithOneCategoryStillLists) {
    hc.keys.type(keys::kEnter);
    replies({"1.3", "100", "1000", "0.3", "10", "0.05", "20", "1000", "150", "y"});
    EXPECT_EQ(run(), EntryOutcome::kConfirmed);
    EXPECT_EQ(hc.row(2, 5, 51), "CATEGORY             DEBT              INTEREST");
    EXPECT_EQ(hc.row(4, 8, 35), "A" + blanks(11) + "$         100.00");
    EXPECT_EQ(hc.row(5), blanks(80));
    EXPECT_EQ(hc.cell(17, 2).ch, 218);
    EXPECT_EQ(hc.row(18, 5, 32), "Is the data correct (Y/n)? y");
}

TEST_F(DataEntryTest, RefusedDebtRestartsAtCategoryA) {
    hc.keys.type(keys::kEnter);
    replies({"3", "1", "2", "1000000000", "4", "5", "6", "1000", "0", "10"});
    replies({"0.01", "0.02", "1.01", "1", "0.04", "0.05", "20", "1000", "150", "y"});
    EXPECT_EQ(run(), EntryOutcome::kConfirmed);
    EXPECT_EQ(data.debt[1], 4.0f);
    EXPECT_EQ(data.debt[2], 5.0f);
    EXPECT_EQ(data.debt[3], 6.0f);
    EXPECT_EQ(data.interest_rate[1], 1.0f);
    EXPECT_EQ(data.interest_rate[2], 0.04f);
    EXPECT_EQ(data.interest_rate[3], 0.05f);
    EXPECT_EQ(hc.keys.remaining(), 0u);
}

// The refusal puts the entry back at category A, where the script ends. Debts 1 and 2 had been
// accepted by then, yet the record must still equal a freshly initialized one.
TEST_F(DataEntryTest, FiguresTypedSoFarStayOutOfTheRecord) {
    hc.keys.type(keys::kEnter);
    replies({"3", "1", "2", "1000000000"});
    EXPECT_THROW(run(), ScriptExhausted);
    testing::expect_same_figures(data, initial_record());
    EXPECT_EQ(hc.row(5, 47, 57), " Category A");
    EXPECT_EQ(value(5), "? " + blanks(14));
}

// A comma makes the reply unreadable as one number, which is handled differently from a figure out
// of range: a message and a new "? " appear further down at column 1. Blanks within a number are
// skipped, so "1 000" reads as 1000, and the echo still lands in the value area of row 7.
TEST_F(DataEntryTest, ThousandsCommaIsRedoneBelowTheQuestion) {
    hc.keys.type(keys::kEnter);
    replies({"1", "0", "1,000", "1 000", "0", "0", "0", "0", "1", "0", "y"});
    EXPECT_EQ(run(), EntryOutcome::kConfirmed);
    EXPECT_EQ(data.equity, 1000.0f);
    EXPECT_EQ(value(7), "$        1000.00");
    EXPECT_EQ(hc.row(8, 3, 77), blanks(75));
    EXPECT_EQ(hc.row(9, 1, 15), "Redo from start");
    EXPECT_EQ(hc.row(10, 1, 7), "? 1 000");
}

// Blanks around the letter and its case do not matter, but it must stand alone: "no" accepts, as
// do an empty reply and any other letter tried here.
TEST_F(DataEntryTest, LoneNStartsOverOtherRepliesAccept) {
    for (std::string_view reply : {"  n  ", "N"}) {
        SCOPED_TRACE(reply);
        HeadlessConsole console;
        AnalysisData record;
        init_analysis_data(record);
        console.keys.type(keys::kEnter);
        for (std::string_view figure : {"1", "1", "1", "0", "1", "0", "1", "1", "1"})
            console.keys.type_line(figure);
        console.keys.type_line(reply);
        EXPECT_THROW(enter_data(console.console, record, colors), ScriptExhausted);
        // The script ran out at a redrawn form, which shows that the entry began again; the growth
        // rate still at 0 shows that no result reached the record.
        EXPECT_EQ(console.row(21, 5, 58), "Press ENTER to Continue, or ESCAPE to Exit data entry.");
        EXPECT_EQ(record.growth_rate, 0.0f);
    }
    for (std::string_view reply : {"no", "", "Y", "x"}) {
        SCOPED_TRACE(reply);
        HeadlessConsole console;
        AnalysisData record;
        init_analysis_data(record);
        console.keys.type(keys::kEnter);
        for (std::string_view figure : {"1", "1", "1", "0", "1", "0", "1", "1", "1"})
            console.keys.type_line(figure);
        console.keys.type_line(reply);
        EXPECT_EQ(enter_data(console.console, record, colors), EntryOutcome::kConfirmed);
        EXPECT_EQ(record.retention_ratio, 1.0f);
    }
}

// An entry that is left without a new analysis: rejected with N, or
// overflowing in the calculation; then ESCAPE at the form.
struct UnfinishedEntry {
    const char* name;
    std::vector<std::string_view> replies;
    // Keys pressed between the last reply and the ESCAPE at the form, given singly without a line
    // end.
    std::vector<std::string> keys_after;
};

// GoogleTest finds this function through the namespace of its argument, so it must stay beside the
// struct. It makes a failing case show its name.
void PrintTo(const UnfinishedEntry& c, std::ostream* os) {
    *os << c.name;
}

// The zeros in the overflowing entry are equity, tax rate, dividends, interest rate and assets;
// the large amounts are debt, earnings and EBIT.
const UnfinishedEntry kUnfinishedEntries[] = {
    {"rejected", {"1", "700", "2000", "0.2", "5", "0.09", "30", "500", "100", "n"}, {}},
    {"overflowing",
     {"1", "999999900", "0", "0", "0", "0", "999999900", "0", "999999900", "y"},
     {" "}},  // closes the Overflow notice
};

// Runs a complete first analysis and then an entry that comes to nothing, so the record has real
// figures to lose.
class UnfinishedEntryTest : public DataEntryTest,
                            public ::testing::WithParamInterface<UnfinishedEntry> {
  protected:
    // Both cases return to the form within the same run, so the closing ESCAPE is needed: without
    // it the run would end in ScriptExhausted instead of kLeft.
    void unfinished_entry() {
        hc.keys.type(keys::kEnter);
        for (std::string_view line : GetParam().replies) hc.keys.type_line(line);
        for (const std::string& key : GetParam().keys_after) hc.keys.type(key);
        hc.keys.type(keys::kEscape);
    }
    // Returns void because GoogleTest's fatal assertions require it.
    void first_analysis() {
        hc.keys.type(keys::kEnter);
        replies({"2", "100", "200", "1000", "0.3", "10", "0.05", "0.06", "20", "1000", "0", "y"});
        ASSERT_EQ(run(), EntryOutcome::kConfirmed);
    }
    // The keys are queued before the menu starts. The titles are created afresh per call and left
    // blank, so two reports can differ only through the record.
    void print_report() {
        for (int title = 0; title < 4; ++title) hc.keys.type_line("");
        hc.keys.type("P");
        hc.keys.type("x");  // the key after printing
        ReportTitles titles;
        report_menu(hc.console, data, titles, colors);
    }
};

TEST_P(UnfinishedEntryTest, LeavesTheRecordAsItWas) {
    first_analysis();
    // The copy is taken after the first analysis, so the comparison covers its computed figures as
    // well as the typed ones.
    const AnalysisData before = data;
    unfinished_entry();
    EXPECT_EQ(run(), EntryOutcome::kLeft);
    testing::expect_same_figures(data, before);
    EXPECT_EQ(hc.console.fg(), 15);
    EXPECT_EQ(hc.console.bg(), 12);
}

TEST_P(UnfinishedEntryTest, LaterReportShowsThePreviousAnalysisWhole) {
    first_analysis();
    print_report();
    const std::string previous = hc.printer.printed;
    // Makes sure the first report really contains debt A, so that the comparison below is not
    // between two empty texts.
    ASSERT_NE(previous.find("$         100.00"), std::string::npos);

    unfinished_entry();
    EXPECT_EQ(run(), EntryOutcome::kLeft);
    print_report();
    EXPECT_EQ(hc.printer.jobs, 2);
    // The printer collects the output of both jobs in one string, so an unchanged record yields
    // the same report twice in a row.
    EXPECT_EQ(hc.printer.printed, previous + previous);
    EXPECT_EQ(hc.keys.remaining(), 0u);
}

// Both tests run for both entries, four runs in all.
INSTANTIATE_TEST_SUITE_P(Entries, UnfinishedEntryTest, ::testing::ValuesIn(kUnfinishedEntries));

TEST_F(DataEntryTest, ZeroEquityIsReplacedBySubstitute) {
    one_category("1500", "0");
    hc.keys.type_line("y");
    EXPECT_EQ(run(), EntryOutcome::kConfirmed);
    // Comparing the bits pins the substitute to one exact float, and the next check shows that the
    // ratio was divided by it rather than by zero.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(data.equity), 0x33D6BF95u);
    EXPECT_EQ(data.debt_to_equity[1], 1500.0f / ZERO_DIVISOR_SUBSTITUTE);
}

class OverflowEntryTest : public DataEntryTest {
  protected:
    // Zero divisors meeting amounts of 100 000 000 drive the growth product past 1E38.
    void overflowing_entry() {
        // Stand for results of an earlier analysis; the restarted entry has to replace the 0.25.
        data.eoa = 0.25f;
        data.growth_rate = 0.125f;
        hc.keys.type(keys::kEnter);
        replies({"1", "100000000", "0", "0", "0", "0", "100000000", "0", "100000000", "y"});
    }
};

TEST_F(OverflowEntryTest, ShowsTheOverflowPanel) {
    overflowing_entry();
    EXPECT_THROW(run(), ScriptExhausted);  // waiting for the key that closes the panel
    EXPECT_EQ(hc.row(3, 5, 12), "Overflow");
    EXPECT_EQ(hc.row(5, 5, 29), "Press any key to continue");
    EXPECT_EQ(hc.row(8, 5, 14), "DATA ENTRY");
    EXPECT_EQ(hc.cell(2, 3).ch, 218);
}

// The blank closes the panel, and the form then waits for ENTER again inside the same call. The
// second set of figures is confirmed, and EBIT 1 over assets 1 gives 1.
TEST_F(OverflowEntryTest, StartsOverAtTheForm) {
    overflowing_entry();
    hc.keys.type(" ");
    hc.keys.type(keys::kEnter);
    replies({"1", "1", "1", "0", "1", "0", "1", "1", "1", "y"});
    EXPECT_EQ(run(), EntryOutcome::kConfirmed);
    EXPECT_EQ(hc.keys.remaining(), 0u);
    EXPECT_EQ(data.debt[1], 1.0f);
    EXPECT_EQ(data.eoa, 1.0f);
}

// An earlier entry of two categories, typed with a zero equity.
AnalysisData typed_earlier() {
    AnalysisData data;
    data.set_category_count(2);
    data.debt[1] = 100;
    data.debt[2] = 200;
    data.interest_rate[1] = 0.05f;
    data.interest_rate[2] = 0.06f;
    // Kept as typed. The calculation puts a substitute in place of a zero equity, so this figure
    // tells the typed record from the computed one.
    data.equity = 0;
    data.tax_rate = 0.34f;
    data.dividends = 40;
    data.earnings_after_dividends = 60;
    data.beginning_assets = 1000;
    data.ebit = 150;
    return data;
}

// ENTER at every question keeps every figure to the bit, the zero equity
// included (the record holds the calculation's substitute, the figures as
// typed do not), and gives the record the calculation gave before.
TEST_F(DataEntryTest, RepliesStartFromTheKeptFigures) {
    std::optional<AnalysisData> typed = typed_earlier();
    hc.keys.type(keys::kEnter);
    // Eleven questions for two categories: the count, two debts, equity, tax rate, dividends, two
    // interest rates, earnings, assets and EBIT. The ENTER before the loop belongs to the form.
    for (int question = 0; question < 11; ++question) hc.keys.type(keys::kEnter);
    hc.keys.type_line("y");
    EXPECT_EQ(enter_data(hc.console, data, colors, typed), EntryOutcome::kConfirmed);
    // The expected record is computed from a fresh copy of the typed figures, so the test depends
    // on no written-out results.
    AnalysisData computed = typed_earlier();
    ASSERT_EQ(compute_growth(computed), GrowthOutcome::kComputed);
    testing::expect_same_figures(data, computed);
    testing::expect_same_figures(*typed, typed_earlier());
    EXPECT_EQ(data.equity, ZERO_DIVISOR_SUBSTITUTE);
}

// A larger count asks the new category empty; the first key typed
// replaces an offered figure, and the count's offer shows selected.
TEST_F(DataEntryTest, LargerCountAsksTheNewCategoriesEmpty) {
    std::optional<AnalysisData> typed = typed_earlier();
    hc.keys.type(keys::kEnter);
    hc.keys.type_line("3");
    hc.keys.type(keys::kEnter);  // debt A kept
    hc.keys.type_line("250");    // debt B replaced
    EXPECT_THROW(enter_data(hc.console, data, colors, typed), ScriptExhausted);
    // Nothing follows the question mark: the kept figures hold two categories, so there is nothing
    // to offer for C.
    EXPECT_EQ(hc.row(5, 47, 65), " Category C . ?    ");
    EXPECT_EQ(hc.row(3, 61, 76), "#           3   ");

    HeadlessConsole fresh;
    std::optional<AnalysisData> kept = typed_earlier();
    fresh.keys.type(keys::kEnter);
    EXPECT_THROW(enter_data(fresh.console, data, colors, kept), ScriptExhausted);
    EXPECT_EQ(fresh.row(3, 61, 64), "? 2 ");
    // The offered count appears in 7 on 0, the reverse of the form's 0 on 7.
    EXPECT_EQ(fresh.cell(3, 63), (Cell{'2', 7, 0}));
}

// With no figures kept yet (a new file) every reply starts empty, and the
// confirmed figures become the kept ones.
TEST_F(DataEntryTest, NoKeptFiguresAskEmptyAndKeepTheConfirmed) {
    std::optional<AnalysisData> typed;
    one_category("1500", "0");
    hc.keys.type_line("y");
    EXPECT_EQ(enter_data(hc.console, data, colors, typed), EntryOutcome::kConfirmed);
    // Fatal, because the lines below read through the optional.
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->debt[1], 1500.0f);
    // The kept figures hold the zero as typed, while the record holds the substitute, so a later
    // entry offers what the user entered.
    EXPECT_EQ(typed->equity, 0.0f);
    EXPECT_EQ(data.equity, ZERO_DIVISOR_SUBSTITUTE);
}

}  // namespace
}  // namespace merivs
