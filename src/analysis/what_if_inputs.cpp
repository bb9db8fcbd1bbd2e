/*
 * Names, lists and reaches the inputs that can be varied, and turns "NAME=FIGURE" settings into
 * changes to an analysis. An input points at its entry in a field table and, for a category's
 * figure, carries the category number; the reading and writing of figures goes through that pair.
 * A setting is read without knowing the analysis, so its category is checked against the
 * analysis's count only when the settings are applied.
 */
#include "analysis/what_if_inputs.h"

#include "analysis/figure_limits.h"
#include "analysis/input_rules.h"
#include "toolkit/figure_text.h"

namespace merivs {

std::string WhatIfInput::name() const {
    if (scalar) return std::string(scalar->name);
    std::string name(category_field->name);
    name += '_';
    name += category_letter(category);
    return name;
}

bool WhatIfInput::divisor() const {
    // A category's figure has no scalar entry, so it stops here and counts as no divisor.
    return scalar &&
           (scalar->member == &AnalysisData::equity || scalar->member == &AnalysisData::dividends ||
            scalar->member == &AnalysisData::beginning_assets);
}

float& WhatIfInput::in(AnalysisData& data) const {
    if (scalar) return data.*(scalar->member);
    // The category number is the index itself: A is at 1, with no shift to 0.
    return (data.*(category_field->table))[static_cast<std::size_t>(category)];
}

float WhatIfInput::of(const AnalysisData& data) const {
    if (scalar) return data.*(scalar->member);
    return (data.*(category_field->table))[static_cast<std::size_t>(category)];
}

std::vector<WhatIfInput> what_if_inputs(const AnalysisData& data) {
    return what_if_inputs(category_limit(data));
}

std::vector<WhatIfInput> what_if_inputs(int categories) {
    std::vector<WhatIfInput> inputs;
    for (const ScalarField& field : kScalarFields)
        if (field.input()) inputs.push_back({&field, nullptr, 0});
    for (const Category c : categories_up_to(categories))
        for (const CategoryField& field : kCategoryFields)
            if (field.input()) inputs.push_back({nullptr, &field, c.number});
    return inputs;
}

std::optional<WhatIfInput> find_what_if_input(std::string_view name) {
    for (const ScalarField& field : kScalarFields)
        if (field.input() && name == field.name) return WhatIfInput{&field, nullptr, 0};
    for (const CategoryField& field : kCategoryFields) {
        if (!field.input()) continue;
        // All ten letters are tried whatever an analysis holds; apply_scenario refuses a category
        // the analysis lacks.
        for (const Category c : categories_up_to(10)) {
            const WhatIfInput input{nullptr, &field, c.number};
            if (name == input.name()) return input;
        }
    }
    return std::nullopt;
}

ScenarioSetting read_scenario_setting(std::string_view text) {
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        throw InputError("\"" + std::string(text) + "\" is not NAME=FIGURE");
    // Blanks around the name and the figure are dropped, so "tax_rate = 34%" reads as
    // "tax_rate=34%".
    const std::string_view name = trim_blanks(text.substr(0, equals));
    const std::optional<WhatIfInput> input = find_what_if_input(name);
    if (!input)
        throw InputError("\"" + std::string(name) +
                         "\" is not an input (equity, tax_rate, dividends, "
                         "earnings_after_dividends, beginning_assets, ebit, "
                         "debt_A .. debt_J, interest_rate_A .. interest_rate_J)");
    const std::string input_name = input->name();
    const std::string_view typed = trim_blanks(text.substr(equals + 1));
    if (input->role() == FigureRole::kRate) {
        // A percentage is read through its fraction, "0.34" for "34%", while the text as typed
        // goes along as the form to show.
        if (const std::optional<std::string> fraction = percent_figure_text(typed))
            return {*input, input_figure_shown_as(input_name, input->role(), *fraction, typed, 0)};
        // A rate above 1 is refused as data entry refuses it, saying what it
        // would be as the percentage it was likely meant as.
        const FigureReply reply = read_figure_text(typed);
        // Tested ahead of input_figure below so that the message can add the percentage reading;
        // other faults are left to that call.
        if (reply.outcome == FigureReply::Outcome::kFigure && rate_refused(reply.value))
            throw InputError(input_name + ": " + std::string(typed) + " is above 1; " +
                             percent_reading("a rate", reply.value));
    }
    return {*input, input_figure(input_name, input->role(), typed, "", 0)};
}

std::optional<std::string> apply_scenario(AnalysisData& data,
                                          const std::vector<ScenarioSetting>& settings) {
    const int categories = category_limit(data);
    // Every setting is checked before the first is written, so a refusal leaves no half-applied
    // scenario. With two categories, debt_C is refused; a scalar's category is 0 and passes.
    for (const ScenarioSetting& setting : settings)
        if (setting.input.category > categories)
            return setting.input.name() + " is set, but the analysis has " +
                   std::to_string(categories) + (categories == 1 ? " category" : " categories");
    // Where two settings name the same input, the later one stands.
    for (const ScenarioSetting& setting : settings) setting.input.in(data) = setting.figure;
    return std::nullopt;
}

}  // namespace merivs
