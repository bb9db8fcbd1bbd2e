/*
 * Offers the sensitivity analysis in each output form of a what-if view. The writers compute the
 * sensitivities afresh from the analysis and share no state. The listing and the panel follow
 * by_swing, while json and csv keep input order, so that json has to carry the rank as a number.
 * kSensitivityView at the end ties the writers together, and the shared view code reaches them
 * through its pointers. Their float parameter is unnamed because this option takes no value.
 */
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/sensitivity.h"
#include "analysis/what_if_members.h"
#include "reports/chart_sections.h"
#include "reports/what_if_listing.h"
#include "reports/what_if_views.h"

namespace merivs {

namespace {

void listing(std::string& out, const AnalysisData& data, float) {
    listing_line(out, "WHAT IF: EACH FIGURE A TENTH LOWER AND HIGHER");
    listing_line(out, "Largest swing of the growth rate first; elasticity (dg/dx) x (x/g)");
    listing_line(out);
    const std::vector<Sensitivity> sensitivities = find_sensitivities(data);
    ListingTable table;
    table.row({"Figure", "x 0.9 gives", "x 1.1 gives", "Elasticity"});
    for (const std::size_t i : by_swing(sensitivities)) {
        const Sensitivity& s = sensitivities[i];
        std::vector<std::string> cells{s.input.name(), figure_or_blank(s.low_growth),
                                       figure_or_blank(s.high_growth),
                                       figure_or_blank(s.elasticity)};
        // A fifth cell, added only where there is something to say. The table accepts rows of
        // unequal length, and the elasticity is padded only in rows that have a note after it.
        if (auto note = what_if_note(s.none, what_if_infeasible_text(s.infeasible, s.input.name())))
            cells.push_back(*std::move(note));
        table.row(std::move(cells));
    }
    table.put(out);
}

// Every input in input order, each with its rank by swing (1 for the largest).
void json(JsonWriter& json, const AnalysisData& data, float) {
    const std::vector<Sensitivity> sensitivities = find_sensitivities(data);
    // Turns the order into a rank per input: by_swing gives indexes, largest swing first. If it
    // gives 2, 0, 1, then rank[2] is 1, rank[0] is 2 and rank[1] is 3.
    std::vector<int> rank(sensitivities.size());
    int next = 1;
    for (const std::size_t i : by_swing(sensitivities)) rank[i] = next++;
    json.begin_object();
    json.key("inputs");
    json.begin_array();
    for (std::size_t i = 0; i < sensitivities.size(); ++i) {
        json.begin_object();
        sensitivity_members(json, data, sensitivities[i], rank[i]);
        json.end_object();
    }
    json.end_array();
    json.end_object();
}

// The input's name goes between prefix and suffix, as in "low_tax_rate_growth". These columns are
// written in this order for one input before the next input begins.
const WhatIfInputColumn<Sensitivity> kColumns[] = {
    {"low_", "_growth", [](const Sensitivity& s) { return what_if_cell(s.low_growth); }},
    {"high_", "_growth", [](const Sensitivity& s) { return what_if_cell(s.high_growth); }},
    {"elasticity_", "", [](const Sensitivity& s) { return what_if_cell(s.elasticity); }},
    {"sensitivity_", "_none",
     [](const Sensitivity& s) { return what_if_cell(what_if_none_text(s.none)); }},
    {"high_", "_refused",
     [](const Sensitivity& s) {
         return what_if_cell(what_if_infeasible_text(s.infeasible, s.input.name()));
     }},
};

void csv(WhatIfCells& cells, const AnalysisData* data, int categories, float) {
    // Without data the empty vector leaves every cell empty, but input_cells still names each
    // column, which keeps the header and the rows aligned.
    input_cells(cells, kColumns, data ? find_sensitivities(*data) : std::vector<Sensitivity>{},
                categories);
}

double chart(SvgDocument& svg, double top, const AnalysisData& data, float) {
    return draw_tornado(svg, top, find_sensitivities(data), data.growth_rate);
}

// Largest swing first, as the panel lists them.
void panel(JsonWriter& json, const AnalysisData& data, float, PanelInputMembers input_members) {
    const std::vector<Sensitivity> sensitivities = find_sensitivities(data);
    json.begin_array();
    // Here the output order is the rank itself, so a counter is enough; it is raised before use
    // and starts at 1.
    int swing_rank = 0;
    for (const std::size_t i : by_swing(sensitivities)) {
        json.begin_object();
        sensitivity_members(json, data, sensitivities[i], ++swing_rank);
        input_members(json, sensitivities[i].input);
        json.end_object();
    }
    json.end_array();
}

}  // namespace

// A const object at namespace scope is local to its file by default. This declaration gives it
// external linkage, so that the table of views can refer to it.
extern const WhatIfView kSensitivityView;
const WhatIfView kSensitivityView{
    .option = "--sensitivity",
    .help =
        "the growth rate with each input a tenth lower and higher,\n"
        "and its elasticity",
    .listing = listing,
    .json_name = "sensitivity",
    .json = json,
    .csv = csv,
    .chart = chart,
    .chart_place = 1,
    .panel_section = "sensitivity",
    .panel = panel,
};

}  // namespace merivs
