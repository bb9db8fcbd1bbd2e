/*
 * Runs the data entry dialogue on the console: a form, a question for each figure, a confirmation,
 * and then the growth calculation. Each question reads a figure at a fixed place, asks again while
 * a range rule refuses it, and writes the accepted figure back over the question in its report
 * format. All answers go into a draft, which replaces the caller's record only after the user has
 * confirmed it and the calculation has succeeded. Any other outcome starts again at the form or
 * leaves with the record untouched.
 */
#include "analysis/data_entry.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "analysis/analysis_data.h"
#include "analysis/figure_limits.h"
#include "analysis/growth.h"
#include "toolkit/console.h"
#include "toolkit/failure.h"
#include "toolkit/figure_format.h"
#include "toolkit/keys.h"
#include "toolkit/notice_panel.h"
#include "toolkit/panel.h"
#include "toolkit/read_field.h"
#include "toolkit/read_figure.h"
#include "toolkit/user_colors.h"

namespace merivs {

namespace {

constexpr int kLabelCol = 5;
// Also where the labels' closing colon stands: they start at column 5 and are 57 characters long.
// An accepted figure's mark takes the colon's place, and the figure follows from column 62.
constexpr int kMarkCol = 61;
constexpr int kValueCol = 62;
constexpr std::string_view kValueBlanks = "               ";  // columns 62..76
constexpr int kFooterRow = 21;
constexpr std::string_view kFooterBlanks = "                                                      ";

// These rows must match the order of kLabels: draw_entry_form puts label k on row 3 + 2k, so
// Dividends, k = 4, lands on row 11.
constexpr int kCountRow = 3;
constexpr int kDebtRow = 5;
constexpr int kEquityRow = 7;
constexpr int kTaxRateRow = 9;
constexpr int kDividendsRow = 11;
constexpr int kInterestRateRow = 13;
constexpr int kEarningsRow = 15;
constexpr int kAssetsRow = 17;
constexpr int kEbitRow = 19;
// Both tags end with the category letter in column 57. The rate tag starts right after
// "percentage" and closes the parenthesis there, covering the words "for each category".
constexpr int kDebtTagCol = 47;
constexpr int kRateTagCol = 38;

constexpr std::array<std::string_view, 9> kLabels = {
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

constexpr std::string_view kListingHeader = "CATEGORY             DEBT              INTEREST";
constexpr std::string_view kConfirmPrompt = "Is the data correct (Y/n)";
constexpr std::string_view kFooterName = "DATA ENTRY";

// Reads a figure at the question of `row` until `refused` lets it pass.
float ask_figure(Console& console, int row, bool (*refused)(float)) {
    for (;;) {
        console.locate(row, kValueCol);
        // Wipes what an earlier answer left in the value columns, as a refused figure is asked for
        // again on the same row.
        console.put_text(kValueBlanks);
        console.locate(row, kMarkCol);
        const float figure = read_figure(console);
        if (!refused(figure)) return figure;
    }
}

// Writes an accepted figure over the question: its mark, then the figure.
void echo_figure(Console& console, int row, char mark, std::string_view picture, float figure) {
    console.locate(row, kMarkCol);
    console.put_text(std::string_view(&mark, 1));
    console.put_run(format_figure(picture, figure));
    console.line_break();
}

float ask_scalar(Console& console, int row, char mark, bool (*refused)(float)) {
    const float figure = ask_figure(console, row, refused);
    // Only the echo goes through the picture; the figure returned keeps the precision it was read
    // with.
    echo_figure(console, row, mark, templates::kAmount, figure);
    return figure;
}

void ask_count(Console& console, AnalysisData& data) {
    float count = ask_figure(console, kCountRow, count_refused);
    // Raises a count the range rule lets pass below 1, such as 0.5, to 1, so that there is a
    // category to ask for. A fraction above 1, such as 2.5, stays.
    if (count < 1.0f) count = 1.0f;
    data.set_category_count(count);
    echo_figure(console, kCountRow, '#', templates::kCount, count);
}

// All categories share one row, so the previous category's figure is blanked and its tag
// overwritten before the next question.
void put_category_tag(Console& console, int row, int col, std::string_view tag, Category c) {
    console.locate(row, kValueCol);
    console.put_text(kValueBlanks);
    console.locate(row, col);
    console.put_line(std::string(tag) + c.letter);
}

// One pass over the debts; false when a debt was refused.
bool debts_pass(Console& console, AnalysisData& data) {
    for (const Category c : data.categories()) {
        put_category_tag(console, kDebtRow, kDebtTagCol, " Category ", c);
        console.locate(kDebtRow, kMarkCol);
        const float debt_typed = read_figure(console);
        // A refused debt is not stored, but those accepted earlier in the pass already are; the
        // next pass overwrites them.
        if (amount_refused(debt_typed)) return false;
        data.debt[c.index()] = debt_typed;
        echo_figure(console, kDebtRow, '$', templates::kAmount, debt_typed);
    }
    return true;
}

// One pass over the interest rates; false when a rate was refused. The
// refused figure stays in the table until its category is asked again.
bool interest_rates_pass(Console& console, AnalysisData& data) {
    for (const Category c : data.categories()) {
        put_category_tag(console, kInterestRateRow, kRateTagCol, ")  . . .  Category ", c);
        console.locate(kInterestRateRow, kMarkCol);
        const float rate_typed = read_figure(console);
        // ask_figures repeats the pass until every rate is accepted, so a refused rate is replaced
        // before the draft is used.
        data.interest_rate[c.index()] = rate_typed;
        if (rate_refused(rate_typed)) return false;
        echo_figure(console, kInterestRateRow, '%', templates::kAmount, rate_typed);
    }
    return true;
}

void ask_figures(Console& console, AnalysisData& data) {
    // The count comes first because it settles which categories the debt and rate passes go
    // through. The rest follows the form from top to bottom.
    ask_count(console, data);
    // A refused debt or rate asks every one of them again from category A.
    while (!debts_pass(console, data)) {
    }
    data.equity = ask_scalar(console, kEquityRow, '$', amount_refused);
    data.tax_rate = ask_scalar(console, kTaxRateRow, '%', rate_refused);
    data.dividends = ask_scalar(console, kDividendsRow, '$', amount_refused);
    while (!interest_rates_pass(console, data)) {
    }
    data.earnings_after_dividends = ask_scalar(console, kEarningsRow, '$', amount_refused);
    data.beginning_assets = ask_scalar(console, kAssetsRow, '$', amount_refused);
    data.ebit = ask_scalar(console, kEbitRow, '$', amount_refused);
}

void show_listing(Console& console, const AnalysisData& data, const UserColors& colors) {
    console.set_color(colors.pair());
    console.clear_screen();
    console.locate(2, 5);
    console.put_line(kListingHeader);
    console.put_line();
    for (const Category c : data.categories()) {
        // Category A is on row 4 and a tenth category on row 13, which keeps the list above the
        // confirmation panel that starts at row 17.
        const int row = c.number + 3;
        console.locate(row, 8);
        console.put_text(std::string(1, c.letter));
        console.locate(row, 20);
        console.put_run(format_figure(templates::kDollarAmount, data.debt[c.index()]));
        // The rate column uses the dollar picture as well.
        console.locate(row, 40);
        console.put_run(format_figure(templates::kDollarAmount, data.interest_rate[c.index()]));
    }
    console.put_line();
}

// True when the user accepts the figures: every reply but a lone N or n.
bool confirm(Console& console, const AnalysisData& data, const UserColors& colors) {
    // With several categories the form shows only the last debt and rate, since each was written
    // over the one before, so a listing is needed to check them. With one category the form still
    // shows every figure, and the question goes in its footer.
    if (data.category_count() > 1.0f) {
        show_listing(console, data, colors);
        draw_user_panel(console, colors,
                        {.left_col = 2, .span = 34, .top_row = 17, .bottom_row = 22});
        console.set_color(kPanelFace);
        console.locate(kFooterRow, kLabelCol);
        console.put_line(kFooterName);
        console.locate(18, kLabelCol);
    } else {
        console.locate(kFooterRow, kLabelCol);
        console.put_line(kFooterBlanks);
        console.locate(kFooterRow, kLabelCol);
    }
    // An empty reply accepts, and so does "no", which becomes "NO" and is not a lone N.
    return keys::upper(read_field(console, kConfirmPrompt)) != "N";
}

}  // namespace

FormChoice draw_entry_form(Console& console, const UserColors& colors) {
    console.clear_screen();
    draw_user_panel(console, colors, {.left_col = 2, .span = 74, .top_row = 2, .bottom_row = 22});
    console.set_color(kPanelFace);
    console.locate(kFooterRow, kLabelCol);
    console.put_line("Press ENTER to Continue, or ESCAPE to Exit data entry.");
    for (std::size_t k = 0; k < kLabels.size(); ++k) {
        console.locate(kCountRow + 2 * static_cast<int>(k), kLabelCol);
        console.put_line(kLabels[k]);
    }
    for (;;) {
        // Keys other than ENTER and ESCAPE are ignored, and the form keeps waiting.
        const std::string entry_key = console.wait_key();
        if (entry_key == keys::kEscape) return FormChoice::kLeave;
        if (entry_key == keys::kEnter) break;
    }
    // The prompt is blanked first because the shorter name would leave the end of it on the row.
    console.locate(kFooterRow, kLabelCol);
    console.put_line(kFooterBlanks);
    console.locate(kFooterRow, kLabelCol);
    console.put_line(kFooterName);
    return FormChoice::kContinue;
}

EntryOutcome enter_data(Console& console, AnalysisData& data, const UserColors& colors) {
    for (;;) {
        if (draw_entry_form(console, colors) == FormChoice::kLeave) {
            console.set_color(colors.pair());
            return EntryOutcome::kLeft;
        }
        // Each pass fills a draft; the record takes it whole only once the
        // figures are confirmed and computed, so a rejected or overflowing
        // entry leaves one consistent analysis behind for the reports.
        AnalysisData draft = data;
        ask_figures(console, draft);
        // After a rejection the next draft is copied from `data` again, so none of the rejected
        // figures carry over.
        if (!confirm(console, draft, colors)) {
            console.set_color(colors.pair());
            continue;
        }
        // Calculates on the draft, so that inputs and results reach `data` together in the move
        // below.
        if (compute_growth(draft) == GrowthOutcome::kComputed) {
            data = std::move(draft);
            console.set_color(colors.pair());
            return EntryOutcome::kConfirmed;
        }
        // Reached only when the calculation did not succeed; after the notice the loop draws the
        // form again and every figure is asked for anew.
        show_notice_panel(console, colors, failure::kOverflow, kFooterName);
    }
}

}  // namespace merivs
