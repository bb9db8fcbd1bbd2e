#pragma once

#include <optional>
#include <vector>

namespace merivs {

struct AnalysisData;

// How a computed growth rate is made up, and the textbook retention figures
// beside the program's own.
struct GrowthBreakdown {
    struct Category {
        int category = 0;  // 1-based; the letter is category_letter(category)
        // (1 - tax rate) x retention ratio x debt-to-equity x (EOA - rate); none
        // beyond the float range, which the growth rate itself need not be
        // when terms of opposite sign cancel.
        std::optional<float> term;
        // term / growth rate; none when the growth rate is 0 or the term is none.
        std::optional<float> share;
        // The rate is above EOA, the break-even rate, so this debt lowers growth.
        bool rate_above_eoa = false;
    };

    // (1 - tax rate) x retention ratio x EOA; none beyond the float range.
    std::optional<float> base_term;
    std::optional<float> base_share;
    std::vector<Category> categories;
    // The interest rate at which a category's debt neither adds nor takes away: EOA.
    float break_even_rate = 0.0f;

    // b = earnings after dividends / (earnings after dividends + dividends);
    // none when that sum is 0. This and the figures below are none, too,
    // where they would leave the float range.
    std::optional<float> textbook_retention;
    // b x (1 - tax rate) x (EOA + leverage sum); none without b.
    std::optional<float> textbook_growth_rate;
    // The program's growth rate / textbook growth rate; none when that is 0 or missing.
    std::optional<float> growth_ratio;
};

// `data` holds a completed calculation.
GrowthBreakdown break_down_growth(const AnalysisData& data);

}  // namespace merivs
