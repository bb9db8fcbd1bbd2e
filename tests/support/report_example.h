#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "analysis/analysis_data.h"
#include "analysis/growth.h"
#include "analysis/report_titles.h"

namespace merivs::testing {

// A line of text put together by column numbers (1-based), blanks between.
class Columns {
  public:
    Columns& at(int col, std::string_view text) {
        const auto start = static_cast<std::size_t>(col - 1);
        if (line_.size() < start) line_.resize(start, ' ');
        line_.replace(start, text.size(), text);
        return *this;
    }
    // Padded with blanks to `width` characters.
    std::string padded(std::size_t width = 80) const {
        std::string text = line_;
        text.resize(width, ' ');
        return text;
    }
    const std::string& text() const { return line_; }

  private:
    std::string line_;
};

inline std::string blank_row() {
    return std::string(80, ' ');
}

// Three debt categories: debts 100, 200, 300 at 0.05, 0.06, 0.07; equity
// 1000, EBIT 150, beginning assets 1000, tax rate 0.34, dividends 40,
// earnings after dividends 60; nothing computed yet.
inline AnalysisData three_category_inputs() {
    AnalysisData data;
    init_analysis_data(data);
    data.set_category_count(3);
    const float debts[] = {100, 200, 300};
    const float rates[] = {0.05f, 0.06f, 0.07f};
    for (int i = 1; i <= 3; ++i) {
        data.debt[i] = debts[i - 1];
        data.interest_rate[i] = rates[i - 1];
    }
    data.equity = 1000;
    data.ebit = 150;
    data.beginning_assets = 1000;
    data.tax_rate = 0.34f;
    data.dividends = 40;
    data.earnings_after_dividends = 60;
    return data;
}

// The three-category inputs with the results computed.
inline AnalysisData three_category_analysis() {
    AnalysisData data = three_category_inputs();
    if (compute_growth(data) != GrowthOutcome::kComputed) throw std::logic_error("growth overflow");
    return data;
}

// Every category the program takes, A to J: debts 100, 200, ... 1000 at
// 0.01, 0.02, ... 0.10, the other inputs as above, the results computed.
inline AnalysisData ten_category_analysis() {
    AnalysisData data = three_category_inputs();
    data.set_category_count(10);
    for (int i = 1; i <= 10; ++i) {
        data.debt[i] = 100.0f * static_cast<float>(i);
        data.interest_rate[i] = 0.01f * static_cast<float>(i);
    }
    if (compute_growth(data) != GrowthOutcome::kComputed) throw std::logic_error("growth overflow");
    return data;
}

inline ReportTitles full_titles() {
    return {"Acme Tools", "Year 1990", "Figures in dollars", "Unaudited"};
}

}  // namespace merivs::testing
