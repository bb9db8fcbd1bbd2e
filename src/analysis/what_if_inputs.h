#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/figure_fields.h"

namespace merivs {

// One input the what-if views vary: a scalar figure, or one category's debt
// or interest rate.
struct WhatIfInput {
    const ScalarField* scalar = nullptr;  // else a category's figure:
    const CategoryField* category_field = nullptr;
    int category = 0;  // 1 for A

    // As a table's header names it: "tax_rate", "debt_B".
    std::string name() const;
    FigureRole role() const { return scalar ? scalar->role : category_field->role; }
    bool not_below_zero() const {
        return scalar ? scalar->not_below_zero : category_field->not_below_zero;
    }
    // Whether the calculation divides by it, and so replaces a 0.
    bool divisor() const;
    // The figure in `data`, whose tables reach the category.
    float& in(AnalysisData& data) const;
    float of(const AnalysisData& data) const;
};

// Every input of `data` in the order the outputs list them: the six scalar
// figures, then each category's debt and interest rate.
std::vector<WhatIfInput> what_if_inputs(const AnalysisData& data);
// The same for categories 1 .. `categories`.
std::vector<WhatIfInput> what_if_inputs(int categories);

// The input a table's header would name so, up to category J; none for any
// other name.
std::optional<WhatIfInput> find_what_if_input(std::string_view name);

// A scenario's replacement for one input, in every analysis it is applied to.
struct ScenarioSetting {
    WhatIfInput input;
    float figure = 0.0f;
};

// "NAME=FIGURE", the figure read and held to data entry's range as an
// analysis file's is; a rate may end in % as in a table's rate column
// ("34%" is 0.34). Throws InputError (of the command line) naming the fault.
ScenarioSetting read_scenario_setting(std::string_view text);

// Replaces the inputs in `data`, before its calculation, in order. A
// category beyond the analysis's count leaves `data` as it was and gives
// the message; else none.
std::optional<std::string> apply_scenario(AnalysisData& data,
                                          const std::vector<ScenarioSetting>& settings);

}  // namespace merivs
