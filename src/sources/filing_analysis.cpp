/*
 * Makes an analysis out of one annual report. The builder first picks the report's currency and
 * the best filed value of each figure, then finds the debt categories, the tax rate and the
 * interest rates from unscaled amounts, and last rereads the amounts from their text in a scale
 * that fits. Reasons for failure gather in one list shared by the steps, and if it is not empty
 * the result carries them as its error, with the identity cells alone filled in. Otherwise the
 * sources are recorded, and the titles and cells are made from them and the chosen unit.
 */
#include "sources/filing_analysis.h"

#include <array>
#include <cmath>
#include <optional>

#include "analysis/figure_limits.h"
#include "toolkit/figure_text.h"

namespace merivs {

namespace {

// The first seven names must keep the order in which put_cells lists the report's identity. The
// others are found by name, as an input's name with "_tag" after it.
constexpr auto kDataSetColumns = std::to_array<std::string_view>(
    {"cik", "adsh", "form", "fy", "period", "sic", "unit", "equity_tag", "tax_rate_tag",
     "dividends_tag", "earnings_after_dividends_tag", "beginning_assets_tag", "ebit_tag",
     "debt_A_tag", "interest_rate_A_tag", "debt_B_tag", "interest_rate_B_tag", "debt_C_tag",
     "interest_rate_C_tag"});
// Differs from the data set's columns in the second name alone, which filing_columns compares to
// choose between the two.
constexpr auto kFactsColumns = std::to_array<std::string_view>(
    {"cik", "accn", "form", "fy", "period", "sic", "unit", "equity_tag", "tax_rate_tag",
     "dividends_tag", "earnings_after_dividends_tag", "beginning_assets_tag", "ebit_tag",
     "debt_A_tag", "interest_rate_A_tag", "debt_B_tag", "interest_rate_B_tag", "debt_C_tag",
     "interest_rate_C_tag"});
// The cells before the inputs' tags.
constexpr std::size_t kIdentityCells = 7;

// An amount divided by 1 000 to this power is named so.
constexpr auto kScaleNames =
    std::to_array<std::string_view>({"", " thousands", " millions", " billions", " trillions"});

// An analysis fails if one of these is not filed. Dividends and debt may be absent, and interest
// expense is asked for by build() only when a rate has to be implied from it.
constexpr auto kRequired = std::to_array<FiledFigure>(
    {FiledFigure::kEquity, FiledFigure::kIncomeTax, FiledFigure::kPretaxIncome,
     FiledFigure::kNetIncome, FiledFigure::kAssetsYearBefore, FiledFigure::kOperatingIncome});

constexpr std::string_view kNoneReported = "none reported";
constexpr std::string_view kImplied = "implied";

std::size_t index_of(FiledFigure figure) {
    return static_cast<std::size_t>(figure);
}

using FiledValues = std::array<const FiledValue*, kFiledFigureCount>;

// The best value of each figure in `currency` (a rate in pure).
FiledValues best_values(const FiledReport& report, std::string_view currency) {
    // The array holds pointers into report.values, so the report must outlive it. Null marks a
    // figure that is not filed in the wanted unit.
    FiledValues best{};
    for (const FiledValue& value : report.values) {
        const FiledFigureRule& rule = filed_figure_rule(value.figure);
        if (value.unit != (rule.unit == FilingUnit::kPure ? std::string_view("pure") : currency))
            continue;
        const FiledValue*& kept = best[index_of(value.figure)];
        // A lower rank is a better tag; of two values with the same rank the first stays.
        if (kept == nullptr || value.rank < kept->rank) kept = &value;
    }
    return best;
}

// USD where the report files its equity in USD, else the currency it does.
std::string currency_of(const FiledReport& report) {
    const FiledValue* equity = nullptr;
    for (const FiledValue& value : report.values) {
        if (value.figure != FiledFigure::kEquity) continue;
        // USD wins whatever the rank of its tag. Without it the best-ranked equity decides, so a
        // report with equity in EUR alone is read in EUR, and its amounts in other currencies are
        // passed over.
        if (value.unit == "USD") return value.unit;
        if (equity == nullptr || value.rank < equity->rank) equity = &value;
    }
    return equity ? equity->unit : std::string("USD");
}

// "equity (StockholdersEquity or StockholdersEquityIncluding...)".
std::string described(FiledFigure figure) {
    const FiledFigureRule& rule = filed_figure_rule(figure);
    std::string text(rule.name);
    text += " (";
    for (std::size_t i = 0; i < rule.tags.size(); ++i) {
        if (i > 0) text += " or ";
        text += rule.tags[i];
    }
    text += ')';
    return text;
}

std::string joined(const std::vector<std::string>& parts, std::string_view joint) {
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += joint;
        text += part;
    }
    return text;
}

// The filed text with its decimal point `digits` places to the left, so
// that dividing it rounds once, when it is read.
std::string shifted(std::string_view text, std::size_t digits) {
    // Shifting 6 places makes "352583000000" into "352583.000000", "-1234" into "-0.001234" and
    // "1.5E9" into "1.5E3".
    if (digits == 0) return std::string(text);
    std::string sign;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        sign = text.front();
        text.remove_prefix(1);
    }
    const std::size_t exponent_at = text.find_first_of("eE");
    if (exponent_at != std::string_view::npos) {
        // With an exponent the digits can stay as they are, and the shift is taken off the
        // exponent.
        const long exponent =
            std::strtol(std::string(text.substr(exponent_at + 1)).c_str(), nullptr, 10);
        return sign + std::string(text.substr(0, exponent_at)) + "E" +
               std::to_string(exponent - static_cast<long>(digits));
    }
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // The point falls inside the whole part only if that has more digits than the shift. Otherwise
    // zeros fill the gap: 4 digits shifted by 6 need 2 zeros after "0.".
    if (whole.size() > digits)
        return sign + std::string(whole.substr(0, whole.size() - digits)) + "." +
               std::string(whole.substr(whole.size() - digits)) + std::string(fraction);
    return sign + "0." + std::string(digits - whole.size(), '0') + std::string(whole) +
           std::string(fraction);
}

std::optional<float> figure_of(std::string_view text) {
    const FigureReply reply = read_figure_text(text);
    if (reply.outcome != FigureReply::Outcome::kFigure) return std::nullopt;
    return reply.value;
}

// What one report's figures come to, or the reasons they do not.
class FilingBuilder {
  public:
    // The members are initialised in the order they are declared, and filed_ is chosen by
    // currency_, so currency_ must stay declared before filed_.
    FilingBuilder(const FiledReport& report, std::string_view accession_column)
        : report_(report),
          columns_(filing_columns(accession_column)),
          currency_(currency_of(report)),
          filed_(best_values(report, currency_)) {}

    FilingAnalysis build();

  private:
    const FiledValue* filed(FiledFigure figure) const { return filed_[index_of(figure)]; }
    // The filed figure as it stands, or nothing with the reason kept, once
    // for each figure however often it is asked for.
    std::optional<float> unscaled(FiledFigure figure);
    void choose_categories();
    bool find_rates();
    bool scale_amounts();
    void add_source(std::string input, const FiledValue* value, std::string tags,
                    std::string note = {});
    void add_figure_source(std::string input, FiledFigure figure);
    void put_titles();
    void put_cells();

    // Held by reference, with filed_ pointing into it, so the report must live as long as the
    // builder.
    const FiledReport& report_;
    std::span<const std::string_view> columns_;
    std::string currency_;
    FiledValues filed_;
    FilingAnalysis out_;
    // Whether this is empty decides between success and failure in build(), so a step that gives
    // up has to leave a reason here.
    std::vector<std::string> faults_;
    std::vector<const DebtCategoryRule*> categories_;
    // Runs parallel to categories_, as implied_ does: entry i of each is about the same debt
    // category.
    std::vector<float> rates_;
    std::vector<bool> implied_;
    bool dividends_negative_ = false;
    // The outer optional tells whether the figure has been asked for, the inner one whether it
    // gave a number. Keeping the two apart stops a second request from repeating the fault.
    std::array<std::optional<std::optional<float>>, kFiledFigureCount> read_{};
};

std::optional<float> FilingBuilder::unscaled(FiledFigure figure) {
    std::optional<std::optional<float>>& kept = read_[index_of(figure)];
    if (kept) return *kept;
    const FiledValue* value = filed(figure);
    // A figure that is not filed gives nothing and adds no fault here; build() names the missing
    // ones that matter.
    kept.emplace(value == nullptr ? std::nullopt : figure_of(value->value));
    if (value != nullptr && !*kept)
        faults_.push_back(std::string(filed_figure_rule(figure).name) + " \"" + value->value +
                          "\" is not a figure");
    return *kept;
}

void FilingBuilder::choose_categories() {
    bool reported = false;
    for (const DebtCategoryRule& rule : debt_category_rules()) {
        if (filed(rule.amount) == nullptr) continue;
        // Set before the amount is looked at, so a category filed as 0 still counts as reported
        // and keeps the totals below from being used.
        reported = true;
        const std::optional<float> amount = unscaled(rule.amount);
        // A zero debt takes no letter: with short-term borrowings of 0, the next debt that is not
        // 0 becomes category A.
        if (amount && *amount != 0.0f) categories_.push_back(&rule);
    }
    if (reported) return;
    for (const DebtCategoryRule& rule : debt_total_rules()) {
        if (filed(rule.amount) == nullptr) continue;
        const std::optional<float> amount = unscaled(rule.amount);
        if (amount && *amount != 0.0f) categories_.push_back(&rule);
        // The first total that is filed settles the matter, even at 0, so two totals are never
        // both taken.
        return;
    }
}

bool FilingBuilder::find_rates() {
    float total = 0.0f;
    bool any_implied = false;
    for (const DebtCategoryRule* rule : categories_) {
        // The total covers each chosen category, including those with a rate of their own.
        // Interest of 30 on debts of 400 and 600 implies 0.03. Neither side is scaled, which
        // leaves the ratio unchanged.
        total += unscaled(rule->amount).value_or(0.0f);
        if (!rule->own_rate || filed(*rule->own_rate) == nullptr) any_implied = true;
    }
    std::optional<float> implied;
    if (any_implied) {
        const std::optional<float> interest = unscaled(FiledFigure::kInterestExpense);
        // build() has already made sure that the interest is filed, so nothing here means its text
        // could not be read, and unscaled() has kept that reason.
        if (!interest) return false;
        // Zero debts were left out earlier, but negative amounts can still bring the sum to zero
        // or below, where a division would give no meaningful rate.
        if (total <= 0.0f) {
            faults_.push_back("the implied interest rate is not defined: the total debt is " +
                              figure_text(total));
            return false;
        }
        implied = *interest / total;
        if (rate_refused(*implied)) {
            faults_.push_back("the implied interest rate " + figure_text(*implied) +
                              " (interest_expense / total debt) is above 1");
            return false;
        }
    }
    for (const DebtCategoryRule* rule : categories_) {
        // This is the test that set any_implied above, so implied holds a value whenever the other
        // branch reads it.
        if (rule->own_rate && filed(*rule->own_rate) != nullptr) {
            const std::optional<float> own = unscaled(*rule->own_rate);
            if (!own) return false;
            if (rate_refused(*own)) {
                faults_.push_back(std::string(filed_figure_rule(*rule->own_rate).name) + " " +
                                  figure_text(*own) + " is above 1");
                return false;
            }
            rates_.push_back(*own);
            implied_.push_back(false);
        } else {
            rates_.push_back(*implied);
            implied_.push_back(true);
        }
    }
    return true;
}

// Every amount, the earnings after dividends among them, divided by the
// smallest power of 1 000 that brings each within data entry's limit.
bool FilingBuilder::scale_amounts() {
    AnalysisData& data = out_.analysis.data;
    // Tests the size without the sign, so that a large loss is held to the same limit as a large
    // gain.
    const auto magnitude_refused = [](float amount) { return amount_refused(std::fabs(amount)); };
    for (std::size_t power = 0; power < kScaleNames.size(); ++power) {
        const std::size_t digits = 3 * power;
        bool fits = true;
        const auto amount = [&](FiledFigure figure) {
            const FiledValue* value = filed(figure);
            if (value == nullptr) return 0.0f;
            // Each try starts again from the filed text and not from a rounded float. At power 2,
            // "62146000000" is read as 62146. The fallback to 0 is not met for a filed amount,
            // since build() stops earlier on text that is not a figure.
            const float read = figure_of(shifted(value->value, digits)).value_or(0.0f);
            // One amount over the limit rejects the scale for all, which keeps the inputs in a
            // single unit. The next pass then overwrites what this one stored.
            if (magnitude_refused(read)) fits = false;
            return read;
        };
        data.equity = amount(FiledFigure::kEquity);
        data.beginning_assets = amount(FiledFigure::kAssetsYearBefore);
        data.ebit = amount(FiledFigure::kOperatingIncome);
        const float dividends = amount(FiledFigure::kDividends);
        // A payment filed as -500 becomes 500, so a net income of 1200 leaves 700 after dividends
        // and not 1700.
        data.dividends = dividends_negative_ ? -dividends : dividends;
        data.earnings_after_dividends = amount(FiledFigure::kNetIncome) - data.dividends;
        // The difference needs a check of its own, as it can be larger than both parts: a net
        // income of -8 less dividends of 5 is -13.
        if (magnitude_refused(data.earnings_after_dividends)) fits = false;
        // The count is at least 1, so a report without debt still has a category A.
        data.set_category_count(static_cast<float>(std::max<std::size_t>(categories_.size(), 1)));
        for (std::size_t i = 0; i < categories_.size(); ++i) {
            // Category i goes into slot i + 1, the number that category_letter is given for it
            // elsewhere. Rates are ratios and are stored unscaled.
            data.debt[i + 1] = amount(categories_[i]->amount);
            data.interest_rate[i + 1] = rates_[i];
        }
        if (fits) {
            out_.unit = currency_ + std::string(kScaleNames[power]);
            return true;
        }
    }
    faults_.push_back("an amount is beyond data entry's limit even in " + currency_ +
                      std::string(kScaleNames.back()));
    return false;
}

void FilingBuilder::add_source(std::string input, const FiledValue* value, std::string tags,
                               std::string note) {
    FigureSource source;
    source.input = std::move(input);
    source.tags = std::move(tags);
    source.note = std::move(note);
    source.submission = report_.accession;
    // An input that nothing was filed for keeps an empty date and unit, but still names the
    // submission that was searched.
    if (value != nullptr) {
        source.date = value->date;
        source.quarters = value->quarters;
        source.unit = value->unit;
    }
    out_.sources.push_back(std::move(source));
}

void FilingBuilder::add_figure_source(std::string input, FiledFigure figure) {
    const FiledValue* value = filed(figure);
    const FiledFigureRule& rule = filed_figure_rule(figure);
    // The figure must be filed, as its value is used without a test for null. The rank leads back
    // to the tag it was filed under.
    add_source(std::move(input), value, std::string(rule.tags[value->rank]));
}

// Needs the unit, the categories and the implied flags, so it runs after scale_amounts. Two
// categories give a first footnote such as "Debt: A short-term, B long-term".
void FilingBuilder::put_titles() {
    ReportTitles& titles = out_.analysis.titles;
    titles.company_name = report_.name.substr(0, kMaxTitleLength);
    titles.subtitle = "Fiscal year " + report_.fiscal_year + ", " + report_.form + " filed " +
                      report_.filed + ", " + out_.unit;
    std::vector<std::string> debts;
    for (std::size_t i = 0; i < categories_.size(); ++i)
        debts.push_back(std::string(1, category_letter(static_cast<int>(i) + 1)) + " " +
                        std::string(categories_[i]->label));
    titles.footnote1 = categories_.empty() ? "Debt: none reported" : "Debt: " + joined(debts, ", ");
    std::vector<std::string> notes;
    std::vector<std::string> implied;
    for (std::size_t i = 0; i < implied_.size(); ++i)
        if (implied_[i])
            implied.push_back(std::string(1, category_letter(static_cast<int>(i) + 1)));
    if (!implied.empty())
        notes.push_back((implied.size() == 1 ? "rate of " : "rates of ") + joined(implied, ", ") +
                        " implied (interest / total debt)");
    if (filed(FiledFigure::kDividends) == nullptr) notes.push_back("no dividends paid");
    if (dividends_negative_) notes.push_back("dividends filed negative, size taken");
    // Notes are joined before the cut, so a text that is too long loses its end: the rates come
    // first, then the dividends.
    titles.footnote2 = joined(notes, "; ").substr(0, kMaxTitleLength);
}

void FilingBuilder::put_cells() {
    // These seven cells match kIdentityCells. The resize then adds an empty cell for each
    // remaining column, and these stay empty when a failed report has no sources.
    out_.cells = {report_.cik,    report_.accession, report_.form, report_.fiscal_year,
                  report_.period, report_.sic,       out_.unit};
    out_.cells.resize(columns_.size());
    for (const FigureSource& source : out_.sources) {
        const std::string column = source.input + "_tag";
        for (std::size_t i = kIdentityCells; i < columns_.size(); ++i) {
            if (columns_[i] != column) continue;
            // The three shapes are "StockholdersEquity", "(none reported)" and "InterestExpense /
            // total debt (implied)".
            out_.cells[i] = source.note.empty()   ? source.tags
                            : source.tags.empty() ? "(" + source.note + ")"
                                                  : source.tags + " (" + source.note + ")";
        }
    }
}

FilingAnalysis FilingBuilder::build() {
    out_.accession = report_.accession;
    out_.accession_column = columns_[1];
    std::vector<std::string> missing;
    for (const FiledFigure figure : kRequired)
        if (filed(figure) == nullptr) missing.push_back(described(figure));
    // Comes before the missing inputs are reported, because the chosen categories decide whether
    // interest expense is needed.
    choose_categories();
    bool any_implied = false;
    for (const DebtCategoryRule* rule : categories_)
        if (!rule->own_rate || filed(*rule->own_rate) == nullptr) any_implied = true;
    if (any_implied && filed(FiledFigure::kInterestExpense) == nullptr)
        missing.push_back(described(FiledFigure::kInterestExpense));
    if (!missing.empty()) {
        // Choosing the categories may already have kept faults, so the missing inputs are put in
        // front of them.
        faults_.insert(faults_.begin(), "missing " + joined(missing, ", "));
    } else {
        // Called for its effect: each required figure that cannot be read leaves its own fault, so
        // the error lists them together and not just the first.
        for (const FiledFigure figure : kRequired) unscaled(figure);
        const FiledValue* dividends = filed(FiledFigure::kDividends);
        dividends_negative_ = dividends != nullptr && unscaled(FiledFigure::kDividends) &&
                              dividends->value.starts_with('-');
        const std::optional<float> pretax = unscaled(FiledFigure::kPretaxIncome);
        const std::optional<float> tax = unscaled(FiledFigure::kIncomeTax);
        if (faults_.empty() && pretax && tax) {
            // A loss or a zero result before tax gives no usable rate. Otherwise a tax of 150 on
            // 1000 gives 0.15, the same in any scale.
            if (*pretax <= 0.0f) {
                faults_.push_back("the tax rate is not defined: pretax_income is " +
                                  figure_text(*pretax) + ", not positive");
            } else {
                out_.analysis.data.tax_rate = *tax / *pretax;
                if (rate_refused(out_.analysis.data.tax_rate))
                    faults_.push_back("the tax rate " + figure_text(out_.analysis.data.tax_rate) +
                                      " (income_tax / pretax_income) is above 1");
            }
        }
        // The rates come first because scale_amounts copies them into the data. The results can be
        // ignored, as a false one goes with a fault that is tested next.
        if (faults_.empty() && find_rates()) scale_amounts();
    }
    if (!faults_.empty()) {
        out_.error = joined(faults_, "; ");
        // No scale was settled on, so the unit is the bare currency.
        out_.unit = currency_;
        out_.analysis.titles.company_name = report_.name.substr(0, kMaxTitleLength);
        out_.analysis.titles.subtitle =
            "Fiscal year " + report_.fiscal_year + ", " + report_.form + " filed " + report_.filed;
        put_cells();
        // The result is a member, which a plain return would copy. Moving it leaves the builder
        // spent, so build() is called once.
        return std::move(out_);
    }
    add_figure_source("equity", FiledFigure::kEquity);
    const FiledValue* pretax = filed(FiledFigure::kPretaxIncome);
    // The rate is made of two figures, and the source takes its date, quarters and unit from the
    // pretax income.
    add_source(
        "tax_rate", pretax,
        std::string(
            filed_figure_rule(FiledFigure::kIncomeTax).tags[filed(FiledFigure::kIncomeTax)->rank]) +
            " / " + std::string(filed_figure_rule(FiledFigure::kPretaxIncome).tags[pretax->rank]));
    const FiledValue* dividends = filed(FiledFigure::kDividends);
    const std::string dividends_tag =
        dividends ? std::string(filed_figure_rule(FiledFigure::kDividends).tags[dividends->rank])
                  : std::string();
    if (dividends) {
        add_figure_source("dividends", FiledFigure::kDividends);
    } else {
        add_source("dividends", nullptr, {}, std::string(kNoneReported));
    }
    const FiledValue* net_income = filed(FiledFigure::kNetIncome);
    std::string net_income_tag(filed_figure_rule(FiledFigure::kNetIncome).tags[net_income->rank]);
    add_source("earnings_after_dividends", net_income,
               dividends ? net_income_tag + " - " + dividends_tag : net_income_tag);
    add_figure_source("beginning_assets", FiledFigure::kAssetsYearBefore);
    add_figure_source("ebit", FiledFigure::kOperatingIncome);
    for (std::size_t i = 0; i < categories_.size(); ++i) {
        const std::string letter(1, category_letter(static_cast<int>(i) + 1));
        add_figure_source("debt_" + letter, categories_[i]->amount);
        if (implied_[i]) {
            const FiledValue* interest = filed(FiledFigure::kInterestExpense);
            add_source(
                "interest_rate_" + letter, interest,
                std::string(filed_figure_rule(FiledFigure::kInterestExpense).tags[interest->rank]) +
                    " / total debt",
                std::string(kImplied));
        } else {
            // A rate that is not implied was read from its own filed figure, so own_rate is set
            // and filed here.
            add_figure_source("interest_rate_" + letter, *categories_[i]->own_rate);
        }
    }
    // Matches the category count of at least 1: the empty category A is shown as none reported.
    if (categories_.empty()) {
        add_source("debt_A", nullptr, {}, std::string(kNoneReported));
        add_source("interest_rate_A", nullptr, {}, std::string(kNoneReported));
    }
    put_titles();
    // Runs last, since the cells are filled from the sources and the unit.
    put_cells();
    return std::move(out_);
}

}  // namespace

std::string iso_date(std::string_view compact) {
    if (compact.size() != 8) return std::string(compact);
    return std::string(compact.substr(0, 4)) + "-" + std::string(compact.substr(4, 2)) + "-" +
           std::string(compact.substr(6, 2));
}

std::span<const std::string_view> filing_columns(std::string_view accession_column) {
    // Any text other than "accn" gives the data set's columns.
    if (accession_column == kFactsColumns[1]) return kFactsColumns;
    return kDataSetColumns;
}

FilingAnalysis analyse_filing(const FiledReport& report, std::string_view accession_column) {
    // The returned accession_column is a view into the constant column tables, so it stays valid
    // after the builder is gone.
    return FilingBuilder(report, accession_column).build();
}

}  // namespace merivs
