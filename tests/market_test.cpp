/*
 * Exercises the market screen from the bottom up: the table that keeps each row's inputs, texts
 * and computed figures, the view that sorts, filters and searches that table without changing it,
 * and the whole program driven by scripted keys. Most tests share one mixed table whose row
 * indexes 0 to 6 appear in the expected orders, so changing a row there changes many expectations.
 * Screen tests queue their keys first, run the program until it asks for a key the script lacks,
 * then read the characters and colours left on the headless screen. The last screen test checks
 * the summary against a batch SVG chart made from the same CSV text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/figure_fields.h"
#include "analysis/growth.h"
#include "batch/batch_options.h"
#include "batch/table_reading.h"
#include "reports/svg_document.h"
#include "shell/app.h"
#include "shell/market_columns.h"
#include "shell/market_table.h"
#include "shell/market_view.h"
#include "shell/program.h"
#include "support/batch_harness.h"
#include "support/headless.h"
#include "toolkit/keys.h"

namespace merivs {
namespace {

using testing::HeadlessConsole;
using testing::ScriptExhausted;

// One category; the growth rate rises with EBIT.
AnalysisData inputs(float ebit) {
    // Categories are indexed from 1. Debt of 100 and equity of 1000 match the beginning assets of
    // 1100. Only EBIT varies between calls, so two rows given the same EBIT tie in each figure,
    // which the sorting tests rely on.
    AnalysisData data;
    data.set_category_count(1);
    data.debt[1] = 100;
    data.interest_rate[1] = 0.05f;
    data.equity = 1000;
    data.tax_rate = 0.34f;
    data.dividends = 40;
    data.earnings_after_dividends = 60;
    data.beginning_assets = 1100;
    data.ebit = ebit;
    return data;
}

ReportTitles named(std::string name) {
    ReportTitles titles;
    titles.company_name = std::move(name);
    return titles;
}

// Works on a copy because compute_growth writes its results into its argument. EXPECT rather than
// ASSERT, since a gtest ASSERT returns without a value and cannot be used in a function that
// returns a float.
float growth_of(const AnalysisData& typed) {
    AnalysisData computed = typed;
    EXPECT_EQ(compute_growth(computed), GrowthOutcome::kComputed);
    return computed.growth_rate;
}

// Rows of every kind: ties, a refused row, one that overflows, one without
// a textbook growth rate (earnings after dividends and dividends add up to 0).
MarketTable mixed_table() {
    // The order of the calls fixes the indexes: 0 Acme, 1 beta, 2 Gamma, 3 Alpha, 4 Beta Two, 5
    // Delta, 6 Huge. Acme and Alpha share an EBIT of 150 and so tie.
    MarketTable table({"book.csv"});
    table.add(0, 2, inputs(150), named("Acme"));
    table.add(0, 3, inputs(100), named("beta"));
    table.add_refused(0, 4, named("Gamma"), "ebit: \"x\" is not a figure");
    table.add(0, 5, inputs(150), named("Alpha"));
    table.add(0, 6, inputs(200), named("Beta Two"));
    // Dividends of 40 and earnings after dividends of -40 cancel out. The row still computes and
    // has a growth rate, one that sorts below beta's although its EBIT of 120 is higher than
    // beta's 100.
    AnalysisData no_textbook = inputs(120);
    no_textbook.earnings_after_dividends = -40;
    table.add(0, 7, no_textbook, named("Delta"));
    // Both inputs are finite floats, but a ratio of the order of 3e38 / 1e-30 lies far beyond the
    // largest float, about 3.4e38. The row is added like the others and fails only when it is
    // computed.
    AnalysisData overflowing = inputs(3e38f);
    overflowing.beginning_assets = 1e-30f;
    table.add(0, 8, overflowing, named("Huge"));
    return table;
}

// Turns places in the view into table indexes. An expected list such as 5, 1, 0 therefore means
// that table row 5 is shown first, then row 1, then row 0.
std::vector<std::size_t> listed(const MarketView& view) {
    std::vector<std::size_t> rows;
    for (std::size_t place = 0; place < view.count(); ++place) rows.push_back(view.row_at(place));
    return rows;
}

TEST(MarketTableTest, KeepsTheInputsAndTextsOfEveryRow) {
    MarketTable table({"a.csv", "b.csv"});
    AnalysisData three = inputs(150);
    three.set_category_count(2.5f);  // asks two categories, shows 3
    three.equity = 1000;
    three.debt[1] = 100;
    three.debt[2] = 200;
    three.interest_rate[1] = 0.05f;
    three.interest_rate[2] = 0.07f;
    ReportTitles titles{"Bjørn & Søn", "2026", "one", ""};
    table.add(1, 9, three, titles);
    table.add_refused(0, 0, {}, "cannot read: No such file or directory");
    ASSERT_EQ(table.size(), 2u);
    const AnalysisData back = table.inputs(0);
    EXPECT_EQ(back.category_count(), 2.5f);
    EXPECT_EQ(back.debt[2], 200.0f);
    EXPECT_EQ(back.interest_rate[2], 0.07f);
    EXPECT_EQ(back.ebit, 150.0f);
    EXPECT_EQ(table.titles(0).company_name, "Bjørn & Søn");
    EXPECT_EQ(table.titles(0).footnote1, "one");
    EXPECT_EQ(table.place(0), "b.csv:9");
    EXPECT_EQ(table.place(1), "a.csv");
    EXPECT_TRUE(table.error(0).empty());
    EXPECT_FALSE(table.computed(1));
    EXPECT_FALSE(table.figure(1, MarketFigure::kGrowthRate));
    EXPECT_EQ(table.figure(0, MarketFigure::kGrowthRate), growth_of(three));

    // Fewer categories are written over the old inputs, more are kept anew;
    // the other rows keep theirs either way.
    table.add(0, 10, inputs(100), named("next"));
    // Row 0 shrinks from three categories to one here and grows back at the next replace. Row 2 is
    // read after each step because an error in where the categories are kept would show up in a
    // neighbour's inputs.
    table.replace(0, inputs(300), named("One"));
    EXPECT_EQ(table.inputs(0).ebit, 300.0f);
    EXPECT_EQ(table.inputs(2).ebit, 100.0f);
    table.replace(0, three, titles);
    EXPECT_EQ(table.inputs(0).debt[2], 200.0f);
    EXPECT_EQ(table.inputs(2).ebit, 100.0f);
    EXPECT_EQ(table.name(0), "Bjørn & Søn");
    EXPECT_EQ(table.name(2), "next");
}

TEST(MarketTableTest, AnOverflowIsAFailedRow) {
    const MarketTable table = mixed_table();
    EXPECT_FALSE(table.computed(6));
    EXPECT_EQ(table.error(6), "Overflow");
    // Row 5 separates a missing figure from a failed row: it lacks only the textbook rate, while
    // the overflowing row 6 counts as not computed at all.
    EXPECT_FALSE(table.figure(5, MarketFigure::kTextbookGrowthRate));
    EXPECT_TRUE(table.figure(5, MarketFigure::kGrowthRate));
}

// Every column both ways: the figures in order, equal ones in the table's
// order, and the rows without the column's value last, in the table's order.
TEST(MarketViewTest, SortsEveryColumnBothWays) {
    const MarketTable table = mixed_table();
    MarketView view(table);
    EXPECT_EQ(listed(view), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
    view.sort(market::kGrowthColumn, false);
    // Delta, beta, Acme, Alpha, Beta Two, then the two rows without a rate. Acme stays ahead of
    // Alpha in the descending order too, so sorting downwards is not the ascending list reversed.
    EXPECT_EQ(listed(view), (std::vector<std::size_t>{5, 1, 0, 3, 4, 2, 6}));
    view.sort(market::kGrowthColumn, true);
    EXPECT_EQ(listed(view), (std::vector<std::size_t>{4, 0, 3, 1, 5, 2, 6}));
    view.sort(0, false);
    EXPECT_EQ(listed(view), (std::vector<std::size_t>{0, 3, 1, 4, 5, 2, 6}));
    view.sort(0, true);
    // Gamma and Huge have names but no figures, and they stay last in table order even when names
    // run downwards. A plain reversed name sort would have put Huge first.
    EXPECT_EQ(listed(view), (std::vector<std::size_t>{5, 4, 1, 3, 0, 2, 6}));
    view.sort(market::kColumns.size() - 1, false);
    // The last column holds the error text, so here the failed rows lead and the computed ones,
    // having none, follow. "ebit: ..." comes before "Overflow", although in byte order a capital O
    // would precede a small e.
    EXPECT_EQ(listed(view), (std::vector<std::size_t>{2, 6, 0, 1, 3, 4, 5}));

    for (std::size_t column = 0; column < market::kColumns.size(); ++column) {
        const market::Column& shown = market::kColumns[column];
        // The name and error columns are covered by the exact lists above; the figure columns are
        // checked by comparing neighbours.
        if (shown.kind != market::ColumnKind::kFigure) continue;
        for (const bool descending : {false, true}) {
            view.sort(column, descending);
            const std::vector<std::size_t> rows = listed(view);
            ASSERT_EQ(rows.size(), table.size());
            for (std::size_t i = 1; i < rows.size(); ++i) {
                const auto a = table.figure(rows[i - 1], shown.figure);
                const auto b = table.figure(rows[i], shown.figure);
                SCOPED_TRACE(std::string(shown.heading) + (descending ? " down" : " up"));
                // Three cases for a pair of neighbours: once a value is missing, the next must be
                // missing too; equal values keep table order; different values follow the
                // direction. A value followed by a missing one needs no check. With the size
                // check, this leaves no room for a row listed twice.
                if (!a) {
                    EXPECT_FALSE(b);
                    EXPECT_LT(rows[i - 1], rows[i]);
                } else if (b && *a == *b) {
                    EXPECT_LT(rows[i - 1], rows[i]);
                } else if (b) {
                    EXPECT_TRUE(descending ? *a > *b : *a < *b);
                }
            }
        }
    }
}

TEST(MarketViewTest, ConditionsAsTyped) {
    using Kind = MarketCondition::Kind;
    // A condition with one bound keeps it in low, whether it is above or below, and leaves high at
    // 0. Only "between" fills both.
    struct Case {
        const char* typed;
        Kind kind;
        float low;
        float high;
    };
    for (const Case& c :
         {Case{"> 0.1", Kind::kAbove, 0.1f, 0}, Case{"<0", Kind::kBelow, 0, 0},
          Case{"  between 0.05 0.2 ", Kind::kBetween, 0.05f, 0.2f},
          Case{"BETWEEN 0.2 .05", Kind::kBetween, 0.05f, 0.2f},
          Case{"> 1 000", Kind::kAbove, 1000, 0}, Case{"< 1E-2", Kind::kBelow, 0.01f, 0}}) {
        // The accepted forms cover spaces around the text, no space after the sign, capitals, and
        // a space inside a figure. Bounds typed in reverse are put in order: "BETWEEN 0.2 .05"
        // gives low 0.05 and high 0.2.
        const auto condition = parse_market_condition(market::kGrowthColumn, c.typed);
        ASSERT_TRUE(condition) << c.typed;
        EXPECT_EQ(condition->kind, c.kind) << c.typed;
        EXPECT_EQ(condition->low, c.low) << c.typed;
        EXPECT_EQ(condition->high, c.high) << c.typed;
    }
    // Refused are an empty text, an unknown sign, a sign without a valid figure, "between" with
    // one bound, a word that merely starts with "between", and a figure without a sign.
    for (const char* bad : {"", "   ", "= 1", "> x", ">", "between 1", "betweenx 1 2", "0.1"})
        EXPECT_FALSE(parse_market_condition(market::kGrowthColumn, bad)) << bad;
    // Column 0 is the company name, where the typed text needs no sign: it is trimmed and becomes
    // the text to look for.
    const auto name = parse_market_condition(0, " acme ");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->kind, Kind::kContains);
    EXPECT_EQ(name->text, "acme");
}

TEST(MarketViewTest, FiltersTheSortedRowsAndFindsNames) {
    const MarketTable table = mixed_table();
    MarketView view(table);
    view.sort(market::kGrowthColumn, true);
    const float acme = *table.figure(0, MarketFigure::kGrowthRate);
    view.filter(
        market::kGrowthColumn,
        *parse_market_condition(market::kGrowthColumn, "between " + std::to_string(acme) + " 1"));
    EXPECT_EQ(listed(view), (std::vector<std::size_t>{4, 0, 3}));
    // The median covers the listed rows only. Their rates come from EBITs of 200, 150 and 150, so
    // the middle one is Acme's.
    EXPECT_EQ(view.median_growth(), acme);
    view.clear_filter();
    EXPECT_EQ(view.count(), table.size());

    // From the bar on, round the end, case-blind.
    EXPECT_EQ(view.find_name("BETA", 0), 3u);
    // Results are places in the descending order 4, 0, 3, 1, 5, 2, 6, not table indexes. The
    // search starts after the given place: "BETA" from place 0 passes over Beta Two there and
    // finds beta at 3, and from 3 it wraps round to 0.
    EXPECT_EQ(view.find_name("beta", 3), 0u);
    // The starting place itself is tried last, so a name that only the bar's own row holds is
    // still found.
    EXPECT_EQ(view.find_name("ALPHA", 2), 2u);
    EXPECT_FALSE(view.find_name("zeta", 0));
    // At either end of a name, one character, or longer than every name.
    EXPECT_EQ(view.find_name("TWO", 1), 0u);
    EXPECT_EQ(view.find_name("acm", 0), 1u);
    // Place 6 is Huge, a row that failed to compute: rows without figures can still be found by
    // name.
    EXPECT_EQ(view.find_name("U", 1), 6u);
    EXPECT_FALSE(view.find_name("Beta Two and more", 0));
}

// Forty rows, more than the screen can show at once. Row numbers equal table indexes, and the file
// lines start at 2, as they would below a heading line.
MarketTable many_rows() {
    MarketTable table({"many.csv"});
    for (int i = 0; i < 40; ++i)
        table.add(0, i + 2, inputs(100.0f + static_cast<float>(i)),
                  named("Row " + std::to_string(i)));
    return table;
}

// The screen a fresh run on `table` shows after `keys`.
std::unique_ptr<HeadlessConsole> screen_after(MarketTable table,
                                              const std::vector<std::string>& keys) {
    // The console is on the heap so that it outlives the App, which is gone when this function
    // returns while the caller still reads the screen.
    auto hc = std::make_unique<HeadlessConsole>();
    // The length is given because the text contains zero bytes; built from the bare literal, the
    // string would end after its first byte.
    hc->files.files["merivs.cfg"] = std::string("\x0f\x00\x0c\x00", 4);
    for (const std::string& key : keys) hc->keys.type(key);
    App app(hc->console);
    app.market = std::move(table);
    EXPECT_THROW(run_program(app), ScriptExhausted);
    return hc;
}

// One test, one run on the fixture's console: queue the keys, call run, then read the screen
// through hc and the program's state through app. A test that needs another run from a fresh state
// builds its own console and App.
class MarketScreenTest : public ::testing::Test {
  protected:
    MarketScreenTest() { hc.files.files["merivs.cfg"] = std::string("\x0f\x00\x0c\x00", 4); }

    void type(const std::string& key, int times = 1) {
        for (int i = 0; i < times; ++i) hc.keys.type(key);
    }
    // Runs the program on `table` until the script is used up.
    App& run(MarketTable table) {
        // Running out of scripted keys is the normal end here: the program is waiting for a key,
        // and the screen is what a user would be looking at. A program that quits by itself fails
        // the expectation.
        app.market = std::move(table);
        EXPECT_THROW(run_program(app), ScriptExhausted);
        return app;
    }
    // The screen row of the bar, judged by its colours; 0 when none shows.
    int bar_row(int col = 3) const {
        // Column 77 is tested as well because the heading of the sort column has the same colours,
        // but only over its own width. The bar spans the whole row.
        for (int row = 2; row <= 24; ++row)
            if (hc.cell(row, col).fg == 15 && hc.cell(row, col).bg == 0 && hc.cell(row, 77).bg == 0)
                return row;
        return 0;
    }
    std::string name_at(int row) const { return hc.row(row, 3, 19); }

    // The order of these two members matters: app is built on hc's console, so hc must be
    // constructed first and destroyed last.
    HeadlessConsole hc;
    App app{hc.console};
};

TEST_F(MarketScreenTest, ListsEveryRowWithItsFiguresAsTheReportShowsThem) {
    MarketTable table = mixed_table();
    table.add(0, 9, inputs(150), named("A name much longer than its column"));
    // The figures are read before the table is moved into the run, after which the local table can
    // no longer be used.
    const float growth = *table.figure(0, MarketFigure::kGrowthRate);
    const float eoa = *table.figure(0, MarketFigure::kEoa);
    run(std::move(table));
    EXPECT_EQ(hc.row(1).substr(0, 27), "book.csv: 8 rows, median gr");
    EXPECT_EQ(hc.row(3, 3, 77),
              "Company            Growth  Textbk     D/E     EOA  Retain   Tax Error      ");
    EXPECT_EQ(hc.row(4, 3, 19), "Acme             ");
    // Figures are aligned to the right in a column seven wide, so a text of four characters has
    // three spaces before it.
    EXPECT_EQ(hc.row(4, 21, 27), std::string(7 - report_text("######.##", growth).size(), ' ') +
                                     report_text("######.##", growth));
    EXPECT_EQ(hc.row(4, 45, 51).substr(7 - report_text("######.##", eoa).size()),
              report_text("######.##", eoa));
    EXPECT_EQ(hc.row(4, 61, 65), " 0.34");
    // Cut with a mark, never wrapped; the error column the same.
    EXPECT_EQ(hc.row(11, 3, 20), "A name much long\xaf ");
    // The error column is eleven wide: ten characters of the message, then the mark that shows it
    // was cut.
    EXPECT_EQ(hc.row(6, 67, 77), "ebit: \"x\" \xaf");
    // A refused row leaves all its figure columns blank instead of showing zeros.
    EXPECT_EQ(hc.row(6, 21, 65), std::string(45, ' '));
    // The bar on the first row, the footer naming its place, the keys on row 24, row 25 blank.
    EXPECT_EQ(bar_row(), 4);
    EXPECT_EQ(hc.row(21, 3, 12), "book.csv:2");
    EXPECT_EQ(hc.row(24, 1, 8), "\x18\x19 move ");
    EXPECT_EQ(hc.row(25), std::string(80, ' '));
    // The sort column starts on the growth rate.
    EXPECT_EQ(hc.cell(3, 21), (Cell{' ', 15, 0}));
    EXPECT_EQ(hc.cell(3, 3), (Cell{'C', 0, 7}));
}

TEST_F(MarketScreenTest, SortsByTheChosenColumnEitherWay) {
    // The first press sorts the growth column upwards and the second turns it round. Moving left
    // to Company and pressing again starts that column upwards, although growth was left running
    // downwards.
    type("s");
    type("S");
    type(keys::kLeft);
    type("s");
    run(mixed_table());
    // The mark \x18 follows the heading of an ascending column and \x19 that of a descending one.
    // Growth, no longer sorted, has lost its mark and is a space further right.
    EXPECT_EQ(hc.row(3, 3, 10), "Company\x18");
    EXPECT_EQ(hc.row(3, 21, 27), " Growth");
    const std::vector<std::string> names = {"Acme",  "Alpha", "beta", "Beta Two",
                                            "Delta", "Gamma", "Huge"};
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(name_at(4 + static_cast<int>(i)).substr(0, names[i].size()), names[i]);

    HeadlessConsole other;
    other.files.files["merivs.cfg"] = std::string("\x0f\x00\x0c\x00", 4);
    App second(other.console);
    second.market = mixed_table();
    other.keys.type("s");
    other.keys.type("s");
    EXPECT_THROW(run_program(second), ScriptExhausted);
    EXPECT_EQ(other.row(3, 21, 27), "Growth\x19");
    EXPECT_EQ(other.row(4, 3, 10), "Beta Two");
    EXPECT_EQ(other.row(5, 3, 6), "Acme");
    EXPECT_EQ(other.row(6, 3, 7), "Alpha");
}

// Sixteen rows show at once; the list scrolls to keep the bar in sight.
TEST(MarketScreenKeysTest, MoveTheBarOverManyRows) {
    // Sixteen rows fill screen rows 4 to 19. Three downs and a page down move the bar from 0 to 3
    // to 19, and the list scrolls by just four rows to show it at the bottom. From the end, 39, a
    // page up gives 23, now at the top. Moves past either end stop there.
    struct Case {
        std::vector<std::string> keys;
        int bar_row;
        std::string name;
    };
    const std::string down = keys::kDown;
    for (const Case& c :
         {Case{{down, down, down, keys::kPageDown}, 19, "Row 19"}, Case{{keys::kEnd}, 19, "Row 39"},
          Case{{keys::kEnd, keys::kHome}, 4, "Row 0 "},
          Case{{keys::kEnd, keys::kPageUp}, 4, "Row 23"},
          Case{{keys::kUp, keys::kPageUp}, 4, "Row 0 "}, Case{{keys::kEnd, down}, 19, "Row 39"}}) {
        const auto hc = screen_after(many_rows(), c.keys);
        EXPECT_EQ(hc->cell(c.bar_row, 3).bg, 0) << c.name;
        EXPECT_EQ(hc->row(c.bar_row, 3, 8), c.name);
    }
}

TEST_F(MarketScreenTest, FindsTheNextNameHoldingAText) {
    type("/");
    hc.keys.type_line("BETA");
    run(mixed_table());
    EXPECT_EQ(bar_row(), 5);

    HeadlessConsole other;
    other.files.files["merivs.cfg"] = std::string("\x0f\x00\x0c\x00", 4);
    App second(other.console);
    second.market = mixed_table();
    other.keys.type("/");
    other.keys.type_line("beta");
    other.keys.type("/");
    other.keys.type(keys::kEnter);  // the same text again: the next one
    other.keys.type("/");
    other.keys.type_line("zeta");
    EXPECT_THROW(run_program(second), ScriptExhausted);
    // The first search reaches beta on screen row 5, and the repeated one goes on to Beta Two on
    // row 8. The failed search for "zeta" leaves the bar where it was.
    EXPECT_EQ(other.cell(8, 3).bg, 0);
    EXPECT_EQ(other.row(21, 3, 29), "No name listed holds \"zeta\"");
}

TEST_F(MarketScreenTest, FiltersByTheSortColumnAndClears) {
    const MarketTable table = mixed_table();
    const float acme = *table.figure(0, MarketFigure::kGrowthRate);
    type("f");
    // The margin of 0.001 keeps Acme and Alpha above the bound even though std::to_string writes
    // only six decimals.
    hc.keys.type_line("> " + std::to_string(acme - 0.001f));
    run(mixed_table());
    EXPECT_EQ(hc.row(1).substr(0, 41),
              "book.csv: 3 of 7 rows with Growth > " + std::to_string(acme - 0.001f).substr(0, 5));
    // The heading's median follows the filter: the three rows left have two rates equal to Acme's
    // and one higher.
    EXPECT_NE(hc.row(1).find("median growth " + chart_figure(acme)), std::string::npos);
    EXPECT_EQ(name_at(4).substr(0, 4), "Acme");
    EXPECT_EQ(name_at(5).substr(0, 5), "Alpha");
    EXPECT_EQ(name_at(6).substr(0, 8), "Beta Two");
    EXPECT_EQ(name_at(7), std::string(17, ' '));

    hc.keys.type("f");
    App again(hc.console);
    again.market = mixed_table();
    hc.keys.type("f");
    hc.keys.type_line("> " + std::to_string(acme - 0.001f));
    hc.keys.type("F");
    EXPECT_THROW(run_program(again), ScriptExhausted);
    EXPECT_EQ(hc.row(1).substr(0, 17), "book.csv: 7 rows,");

    HeadlessConsole bad;
    bad.files.files["merivs.cfg"] = std::string("\x0f\x00\x0c\x00", 4);
    App third(bad.console);
    third.market = mixed_table();
    bad.keys.type("f");
    bad.keys.type_line("= 3");
    EXPECT_THROW(run_program(third), ScriptExhausted);
    EXPECT_EQ(bad.row(21, 3, 27), "\"= 3\" is not a condition:");
    // A condition that cannot be read is quoted back in the footer, and the list stays unfiltered.
    EXPECT_EQ(bad.row(1).substr(0, 17), "book.csv: 7 rows,");
}

// ENTER opens the row at the main menu, the bar on "Print Report"; ESC
// comes back to the same row.
TEST_F(MarketScreenTest, OpensARowAndComesBack) {
    type(keys::kDown);
    type(keys::kEnter);
    run(mixed_table());
    EXPECT_EQ(hc.row(9, 4, 15), "Print Report");
    EXPECT_EQ(hc.cell(9, 3), (Cell{' ', 15, 0}));
    EXPECT_TRUE(app.market_row_open);
    EXPECT_EQ(app.titles.company_name, "beta");
    // Opening a row gives the App computed data, not only the inputs: the growth rate is already
    // there before a report is asked for.
    EXPECT_EQ(app.data.growth_rate, growth_of(inputs(100)));

    const auto back = screen_after(mixed_table(), {keys::kDown, keys::kEnter, keys::kEscape});
    EXPECT_EQ(back->row(5, 3, 6), "beta");
    EXPECT_EQ(back->cell(5, 3).bg, 0);
    EXPECT_EQ(back->row(1, 1, 16), "book.csv: 7 rows");
    EXPECT_EQ(back->files.files.size(), 1u);  // nothing but the colours
}

TEST_F(MarketScreenTest, AFailedRowDoesNotOpen) {
    type(keys::kDown, 2);
    type(keys::kEnter);
    run(mixed_table());
    // The reason takes the place of the footer's usual text, and the list stays on screen with the
    // bar still on the refused row.
    EXPECT_EQ(hc.row(21, 3, 22), "book.csv:4 has no re");
    EXPECT_EQ(bar_row(), 6);
}

// Enter Data changes the row's figures for the rest of the run; "Exit" comes back.
TEST_F(MarketScreenTest, EditingARowChangesItsFigures) {
    type(keys::kEnter);
    type(keys::kUp);
    type(keys::kEnter);
    type(keys::kEnter);  // the form
    // Each of these ENTERs keeps the answer on offer, so EBIT is the only input changed. The
    // comparison with inputs(300) below would fail if another one had moved.
    for (int question = 0; question < 8; ++question) type(keys::kEnter);
    hc.keys.type_line("300");  // EBIT
    hc.keys.type_line("y");
    for (int down = 0; down < 3; ++down) type(keys::kDown);  // to "Exit"
    type(keys::kEnter);
    MarketTable& table = run(mixed_table()).market.value();
    EXPECT_EQ(table.inputs(0).ebit, 300.0f);
    const std::string growth = report_text("######.##", growth_of(inputs(300)));
    // The column ends at 27, so a figure of four characters is read from column 24.
    EXPECT_EQ(hc.row(4, 28 - static_cast<int>(growth.size()), 27), growth);
    EXPECT_EQ(bar_row(), 4);
    // The edit lives in the table in memory: no file has joined the colours, and the table's own
    // file is not written.
    EXPECT_EQ(hc.files.files.size(), 1u);
}

// A disk report of an opened row goes where it is asked, but never over a table.
TEST_F(MarketScreenTest, ADiskReportDoesNotReplaceATable) {
    hc.files.files["book.csv"] = "the table";
    type(keys::kEnter);
    type(keys::kEnter);  // Print Report
    for (int title = 0; title < 4; ++title) type(keys::kEnter);
    type("d");
    hc.keys.type_line("book.csv");
    run(mixed_table());
    EXPECT_EQ(hc.row(3, 5, 65).substr(0, 54),
              "book.csv is a table the market screen shows; the repor");
    // The name typed matches the input that mixed_table was built from, so the report is refused
    // and the file's contents stay as they were.
    EXPECT_EQ(hc.files.files.at("book.csv"), "the table");
}

TEST_F(MarketScreenTest, LeavesWithXOrEscape) {
    for (const std::string& key : {std::string("x"), keys::kEscape}) {
        HeadlessConsole other;
        App leaving(other.console);
        leaving.market = mixed_table();
        other.keys.type(key);
        // Here the program must return by itself with status 0. ESC on the list ends it, unlike
        // ESC in an opened row, which leads back to the list.
        EXPECT_EQ(run_program(leaving), 0);
    }
}

// H shows the same figures as --format svg over the same table.
TEST_F(MarketScreenTest, SummaryHasTheFiguresOfTheSvgChart) {
    const std::string csv =
        "company_name,equity,tax_rate,dividends,earnings_after_dividends,beginning_assets,ebit,"
        "debt_A,interest_rate_A\n"
        "A,1000,0.34,40,60,1100,150,100,0.05\n"
        "B,1000,0.3,40,60,1100,120,100,0.05\n"
        "C,1000,0.2,20,80,1100,210,100,0.06\n"
        "D,1000,0.34,40,60,1100,x,100,0.05\n"
        "E,900,0.25,10,90,1000,180,100,0.04\n";
    testing::MemoryBatchFiles files({{"book.csv", csv}});
    const std::vector<std::string> args = {"--keep-going", "--", "book.csv"};
    const BatchOptions options = parse_batch_options(args);
    MarketTable table({"book.csv"});
    // Passes what the table reader finds straight into the market table, good rows and refused
    // ones alike, so both keep their order in the file. It holds only a reference, so the table
    // must stay in place until the reading is done.
    struct Sink : TableRowSink {
        explicit Sink(MarketTable& into) : table(into) {}
        void row(std::size_t input, int line, const AnalysisFile& analysis) override {
            table.add(input, line, analysis.data, analysis.titles);
        }
        void refused(std::size_t input, int line, const ReportTitles& titles,
                     const std::string& reason) override {
            table.add_refused(input, line, titles, reason);
        }
        MarketTable& table;
    } sink(table);
    EXPECT_EQ(read_table_rows(options, files, sink), "book.csv:5:7: ebit: \"x\" is not a figure\n");
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table.error(3), "ebit: \"x\" is not a figure");

    type("h");
    run(std::move(table));
    const testing::BatchRun svg = testing::run_batch_in_memory(
        {"--format", "svg", "--keep-going", "book.csv"}, {{"book.csv", csv}});
    // The screen row is padded with spaces, so it is trimmed before being looked up between ">"
    // and "<", where it must match a whole piece of the chart's text.
    const std::string counted =
        hc.row(3, 3, 77).substr(0, hc.row(3, 3, 77).find_last_not_of(' ') + 1);
    EXPECT_EQ(counted, "4 growth rates; 1 without one (refused or overflowing)");
    EXPECT_NE(svg.out.find(">" + counted + "<"), std::string::npos);
    const std::string quartiles =
        hc.row(4, 3, 77).substr(0, hc.row(4, 3, 77).find_last_not_of(' ') + 1);
    const std::string ends = hc.row(5, 3, 77).substr(0, hc.row(5, 3, 77).find_last_not_of(' ') + 1);
    // The screen splits over two rows what the chart writes as one text joined by "; ".
    EXPECT_NE(svg.out.find(">" + quartiles + "; " + ends + "<"), std::string::npos) << svg.out;
    // A bar in block characters for each row with a rate; four in all.
    int counted_bars = 0;
    for (int row = 7; row <= 18; ++row) {
        const std::string line = hc.row(row, 25, 77);
        // A bar starts with a full or a half block, and its count follows the first space, so two
        // blocks, a space and "1" add 1. Rows without a bar are skipped.
        if (line[0] == '\xdb' || line[0] == '\xdd')
            counted_bars += std::stoi(line.substr(line.find(' ') + 1));
    }
    // The counts add up to the four rates, so no row fell between two bars or was counted twice.
    EXPECT_EQ(counted_bars, 4);
    EXPECT_EQ(hc.row(24, 1, 27), "Any key returns to the list");
}

}  // namespace
}  // namespace merivs
