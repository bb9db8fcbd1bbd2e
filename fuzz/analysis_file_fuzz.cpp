// Any bytes as a batch input file: the parser either gives an analysis data
// entry could have produced (one to ten categories, tables sized to them,
// every figure finite and within its range, UTF-8 titles whose report form
// fits the field), which the writer writes as a file that reads back to the
// same bits and titles, or throws InputError naming a line of the text.
// Any other exception escapes and is a crash for libFuzzer.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_file.h"
#include "analysis/analysis_file_writer.h"
#include "analysis/figure_limits.h"
#include "analysis/report_titles.h"
#include "fuzz_check.h"
#include "toolkit/cp437.h"
#include "toolkit/utf8.h"

namespace {

using merivs::fuzz::check;

bool amount_ok(float figure) {
    return std::isfinite(figure) && !merivs::amount_refused(figure);
}

bool rate_ok(float figure) {
    return std::isfinite(figure) && !merivs::rate_refused(figure);
}

// UTF-8 whose report form fits the field and holds no control code.
bool title_ok(const std::string& title) {
    for (std::size_t pos = 0; pos < title.size();)
        if (!merivs::utf8::next_code_point(title, pos)) return false;
    const std::string shown = merivs::cp437::text_from_utf8(title);
    return shown.size() <= merivs::kMaxTitleLength &&
           std::none_of(shown.begin(), shown.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte < 32 || byte == 127;
           });
}

void check_analysis(const merivs::AnalysisFile& file) {
    const merivs::AnalysisData& data = file.data;
    const float count = data.category_count();
    check(count >= 1 && count <= 10, "one to ten categories");
    const auto entries = static_cast<std::size_t>(merivs::category_limit(data)) + 1;
    for (const std::vector<float>* table :
         {&data.debt, &data.interest_rate, &data.debt_to_equity, &data.spread, &data.leverage_term})
        check(table->size() == entries, "every table has category_count + 1 entries");
    for (float amount : {data.equity, data.dividends, data.earnings_after_dividends,
                         data.beginning_assets, data.ebit})
        check(amount_ok(amount), "an amount within range");
    check(rate_ok(data.tax_rate), "the tax rate within range");
    for (std::size_t i = 1; i < entries; ++i) {
        check(amount_ok(data.debt[i]), "a debt within range");
        check(rate_ok(data.interest_rate[i]), "an interest rate within range");
    }
    for (const std::string* title : {&file.titles.company_name, &file.titles.subtitle,
                                     &file.titles.footnote1, &file.titles.footnote2})
        check(title_ok(*title), "a UTF-8 title that the report shows within the field length");
}

bool same(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void check_round_trip(const merivs::AnalysisFile& file) {
    const merivs::AnalysisFile again =
        merivs::parse_analysis_file(merivs::analysis_file_text(file.data, file.titles));
    const merivs::AnalysisData& a = file.data;
    const merivs::AnalysisData& b = again.data;
    check(same(a.category_count(), b.category_count()) && a.debt.size() == b.debt.size(),
          "the written file has the same categories");
    for (float merivs::AnalysisData::*field :
         {&merivs::AnalysisData::equity, &merivs::AnalysisData::tax_rate,
          &merivs::AnalysisData::dividends, &merivs::AnalysisData::earnings_after_dividends,
          &merivs::AnalysisData::beginning_assets, &merivs::AnalysisData::ebit})
        check(same(a.*field, b.*field), "the written file has the same figures");
    for (std::size_t i = 1; i < a.debt.size(); ++i)
        check(same(a.debt[i], b.debt[i]) && same(a.interest_rate[i], b.interest_rate[i]),
              "the written file has the same debts and rates");
    check(file.titles.company_name == again.titles.company_name &&
              file.titles.subtitle == again.titles.subtitle &&
              file.titles.footnote1 == again.titles.footnote1 &&
              file.titles.footnote2 == again.titles.footnote2,
          "the written file has the same titles");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const merivs::AnalysisFile file = merivs::parse_analysis_file(text);
        check_analysis(file);
        check_round_trip(file);
    } catch (const merivs::InputError& error) {
        const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
        check(error.line() >= 0 && error.line() <= lines, "an error names a line of the text");
        check(*error.what() != '\0', "an error says what is wrong");
    }
    return 0;
}
