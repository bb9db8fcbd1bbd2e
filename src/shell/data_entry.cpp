/*
 * Asks for the figures of one analysis on a form, has the user confirm them and runs the growth
 * calculation. Both enter_data overloads go through run_entry, which repeats form, questions,
 * confirmation and calculation until an entry is confirmed or the user leaves at the form. The
 * questions fill a draft, and the category count has to come first because the debt and rate
 * passes walk the categories it gives. The screen is shared by all the steps: each relies on the
 * colours and the form rows left by the one before.
 */
#include "shell/data_entry.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/figure_limits.h"
#include "analysis/growth.h"
#include "toolkit/console.h"
#include "toolkit/failure.h"
#include "toolkit/figure_format.h"
#include "toolkit/figure_text.h"
#include "toolkit/keys.h"
#include "toolkit/notice_panel.h"
#include "toolkit/panel.h"
#include "toolkit/read_field.h"
#include "toolkit/read_figure.h"
#include "toolkit/user_colors.h"

namespace merivs {

namespace {

constexpr int kLabelCol = 5;
// The first label is 57 characters long from column 5, so its colon stands in this column. The
// reply is read from here, and the mark of an accepted figure takes the colon's place.
constexpr int kMarkCol = 61;
constexpr int kValueCol = 62;
constexpr std::string_view kValueBlanks = "               ";  // columns 62..76
constexpr int kFooterRow = 21;
constexpr std::string_view kFooterBlanks = "                                                      ";

// The question rows run from 3 to 19 in steps of two, in the order of kLabels. draw_entry_form
// works them out as kCountRow + 2 * k, so the label at index 4 lands on row 11, kDividendsRow; a
// row moved here alone would part from its label.
constexpr int kCountRow = 3;
constexpr int kDebtRow = 5;
constexpr int kEquityRow = 7;
constexpr int kTaxRateRow = 9;
constexpr int kDividendsRow = 11;
constexpr int kInterestRateRow = 13;
constexpr int kEarningsRow = 15;
constexpr int kAssetsRow = 17;
constexpr int kEbitRow = 19;
constexpr int kDebtTagCol = 47;
// The rate tag covers the label from just after "percentage", and its leading ")" closes the
// bracket again: the row then reads "Interest Rate (decimal percentage)  . . .  Category A". Both
// tags end in column 57, short of the mark.
constexpr int kRateTagCol = 38;

constexpr auto kLabels = std::to_array<std::string_view>({
    "Number of Debt Categories (enter up to 10 categories) . :",
    "Debt (for each category)  . . . . . . . . . . . . . . . :",
    "Equity  . . . . . . . . . . . . . . . . . . . . . . . . :",
    "Tax Rate (decimal percentage) . . . . . . . . . . . . . :",
    "Dividends . . . . . . . . . . . . . . . . . . . . . . . :",
    "Interest Rate (decimal percentage for each category)  . :",
    "Earnings After Dividends  . . . . . . . . . . . . . . . :",
    "Beginning-of-Period Assets  . . . . . . . . . . . . . . :",
    "Earnings Before Interest and Taxes (EBIT) . . . . . . . :",
});

constexpr std::string_view kListingHeader = "CATEGORY             DEBT              INTEREST";
constexpr std::string_view kConfirmPrompt = "Is the data correct (Y/n)";
constexpr std::string_view kFooterName = "DATA ENTRY";

// What each question offers as its reply: nothing, or the figures of an
// earlier entry, each as the shortest text that reads back to it.
class Offers {
  public:
    explicit Offers(const AnalysisData* earlier) : earlier_(earlier) {}

    std::string count() const {
        return earlier_ ? figure_text(earlier_->category_count()) : std::string();
    }
    std::string scalar(float AnalysisData::*field) const {
        return earlier_ ? figure_text(earlier_->*field) : std::string();
    }
    // Categories beyond the earlier count are asked empty.
    std::string category(const std::vector<float> AnalysisData::*table, Category c) const {
        if (!earlier_ || c.number > category_limit(*earlier_)) return {};
        return figure_text((earlier_->*table)[c.index()]);
    }

  private:
    // Not owned, and null when nothing is offered, which leaves every reply empty. The analysis
    // must outlive this object.
    const AnalysisData* earlier_;
};

// Reads a figure at the question of `row` until `refused` lets it pass.
float ask_figure(Console& console, int row, bool (*refused)(float), std::string_view offered) {
    // Each refusal wipes the value columns and asks again with the same offered text, not with the
    // figure that was refused.
    for (;;) {
        console.locate(row, kValueCol);
        console.put_text(kValueBlanks);
        console.locate(row, kMarkCol);
        const float figure = read_figure(console, offered);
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

// The member pointer names the field once for both uses: the earlier figure to offer and the place
// in the draft to fill. The draft is written only after `refused` has let the figure pass.
void ask_scalar(Console& console, AnalysisData& data, const Offers& offers, int row, char mark,
                float AnalysisData::*field, bool (*refused)(float)) {
    data.*field = ask_figure(console, row, refused, offers.scalar(field));
    echo_figure(console, row, mark, templates::kAmount, data.*field);
}

void ask_count(Console& console, AnalysisData& data, const Offers& offers) {
    float count = ask_figure(console, kCountRow, count_refused, offers.count());
    // A count below 1 that count_refused lets through, such as 0.5, is raised to 1, so that there
    // is a category to ask for. The raised count is the one stored and shown.
    if (count < 1.0f) count = 1.0f;
    data.set_category_count(count);
    echo_figure(console, kCountRow, '#', templates::kCount, count);
}

void put_category_tag(Console& console, int row, int col, std::string_view tag, Category c) {
    // Wipes the figure echoed for the category before, which shares this row. The cursor ends up
    // elsewhere, so the caller has to place it again before reading.
    console.locate(row, kValueCol);
    console.put_text(kValueBlanks);
    console.locate(row, col);
    console.put_line(std::string(tag) + c.letter);
}

// One pass over the debts; false when a debt was refused.
bool debts_pass(Console& console, AnalysisData& data, const Offers& offers) {
    for (const Category c : data.categories()) {
        put_category_tag(console, kDebtRow, kDebtTagCol, " Category ", c);
        console.locate(kDebtRow, kMarkCol);
        const float debt_typed = read_figure(console, offers.category(&AnalysisData::debt, c));
        // Returns before the store, so the draft keeps the debt it had for this category. Debts
        // accepted earlier in the pass stay in the draft until the next pass asks for them again.
        if (amount_refused(debt_typed)) return false;
        data.debt[c.index()] = debt_typed;
        echo_figure(console, kDebtRow, '$', templates::kAmount, debt_typed);
    }
    return true;
}

// One pass over the interest rates; false when a rate was refused. The
// refused figure stays in the table until its category is asked again.
bool interest_rates_pass(Console& console, AnalysisData& data, const Offers& offers) {
    for (const Category c : data.categories()) {
        put_category_tag(console, kInterestRateRow, kRateTagCol, ")  . . .  Category ", c);
        console.locate(kInterestRateRow, kMarkCol);
        const float rate_typed =
            read_figure(console, offers.category(&AnalysisData::interest_rate, c));
        data.interest_rate[c.index()] = rate_typed;
        if (rate_refused(rate_typed)) return false;
        echo_figure(console, kInterestRateRow, '%', templates::kAmount, rate_typed);
    }
    return true;
}

void ask_figures(Console& console, AnalysisData& data, const Offers& offers) {
    ask_count(console, data, offers);
    // A refused debt or rate asks every one of them again from category A.
    while (!debts_pass(console, data, offers)) {
    }
    ask_scalar(console, data, offers, kEquityRow, '$', &AnalysisData::equity, amount_refused);
    ask_scalar(console, data, offers, kTaxRateRow, '%', &AnalysisData::tax_rate, rate_refused);
    ask_scalar(console, data, offers, kDividendsRow, '$', &AnalysisData::dividends, amount_refused);
    while (!interest_rates_pass(console, data, offers)) {
    }
    ask_scalar(console, data, offers, kEarningsRow, '$', &AnalysisData::earnings_after_dividends,
               amount_refused);
    ask_scalar(console, data, offers, kAssetsRow, '$', &AnalysisData::beginning_assets,
               amount_refused);
    ask_scalar(console, data, offers, kEbitRow, '$', &AnalysisData::ebit, amount_refused);
}

void show_listing(Console& console, const AnalysisData& data, const UserColors& colors) {
    console.set_color(colors.pair());
    console.clear_screen();
    console.locate(2, 5);
    console.put_line(kListingHeader);
    console.put_line();
    for (const Category c : data.categories()) {
        // Category number 1 goes on row 4 and number 10 on row 13, clear of the confirmation panel
        // that starts at row 17.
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
    // The form has one row for all debts and one for all rates, so with several categories it
    // shows only the last of each and a listing is needed. With a single category the form still
    // shows every figure, and the question goes on its footer row.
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
    // Keys other than ENTER and ESCAPE are ignored, and the form stays as it is.
    for (;;) {
        const std::string entry_key = console.wait_key();
        if (entry_key == keys::kEscape) return FormChoice::kLeave;
        if (entry_key == keys::kEnter) break;
    }
    console.locate(kFooterRow, kLabelCol);
    // The prompt is 54 characters long and the name that replaces it only 10, so the row is
    // blanked first or the prompt's tail would remain.
    console.put_line(kFooterBlanks);
    console.locate(kFooterRow, kLabelCol);
    console.put_line(kFooterName);
    return FormChoice::kContinue;
}

namespace {

// Data entry with each reply starting from the figure `offered` holds, when
// it is given; a confirmed entry's figures, as typed, go to `typed` when that is.
EntryOutcome run_entry(Console& console, AnalysisData& data, const UserColors& colors,
                       const AnalysisData* offered, AnalysisData* typed) {
    // Made once for all passes: after a rejected or overflowing entry the questions offer the
    // earlier figures again, not those just typed.
    const Offers offers(offered);
    for (;;) {
        if (draw_entry_form(console, colors) == FormChoice::kLeave) {
            console.set_color(colors.pair());
            return EntryOutcome::kLeft;
        }
        // Each pass fills a draft; the record takes it whole only once the
        // figures are confirmed and computed, so a rejected or overflowing
        // entry leaves one consistent analysis behind for the reports.
        AnalysisData draft = data;
        ask_figures(console, draft, offers);
        if (!confirm(console, draft, colors)) {
            // draw_entry_form clears the screen before it sets any colour of its own, so the user
            // pair has to be current again before the next pass.
            console.set_color(colors.pair());
            continue;
        }
        // Copied before the calculation, because compute_growth works on the draft in place and
        // may change the figures that were typed.
        const AnalysisData as_typed = draft;
        if (compute_growth(draft) == GrowthOutcome::kComputed) {
            data = std::move(draft);
            if (typed) *typed = as_typed;
            console.set_color(colors.pair());
            return EntryOutcome::kConfirmed;
        }
        // The draft is dropped here and the loop goes back to the form; neither `data` nor `typed`
        // has been touched.
        show_notice_panel(console, colors, failure::kOverflow, kFooterName);
    }
}

}  // namespace

EntryOutcome enter_data(Console& console, AnalysisData& data, const UserColors& colors) {
    return run_entry(console, data, colors, nullptr, nullptr);
}

EntryOutcome enter_data(Console& console, AnalysisData& data, const UserColors& colors,
                        std::optional<AnalysisData>& typed) {
    const std::optional<AnalysisData> earlier = typed;
    AnalysisData confirmed;
    const EntryOutcome outcome =
        run_entry(console, data, colors, earlier ? &*earlier : nullptr, &confirmed);
    // `typed` is assigned only after a confirmed entry, so leaving at the form keeps the figures
    // it held, or keeps it empty.
    if (outcome == EntryOutcome::kConfirmed) typed = std::move(confirmed);
    return outcome;
}

}  // namespace merivs
