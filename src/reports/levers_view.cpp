/*
 * Offers the levers for a target growth rate as one what-if view, a table of functions that the
 * option's handling and each output form are reached through. The option's text is read into a
 * float once, and that target is handed to the listing, JSON, CSV, chart and panel functions. Each
 * of them finds the levers afresh from the data and target, so they share no state and may run in
 * any order.
 */
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/input_rules.h"
#include "analysis/levers.h"
#include "analysis/what_if_members.h"
#include "reports/chart_sections.h"
#include "reports/what_if_listing.h"
#include "reports/what_if_views.h"
#include "toolkit/figure_text.h"
#include "toolkit/input_error.h"

namespace merivs {

namespace {

// A percentage reads as a table's rate cell does ("12%" is 0.12). A bare
// figure above 1 is taken as given, and `notices` say what it is.
float target_named(std::string_view text, std::vector<std::string>& notices) {
    // "12%" is read through its fraction text as 0.12, while "12" stays 12 and adds a notice.
    // "150%" adds none, as the percent sign leaves no doubt, and neither does a bare 1. The error
    // quotes the text as typed, blanks included.
    const std::string_view trimmed = trim_blanks(text);
    const std::optional<std::string> fraction = percent_figure_text(trimmed);
    const FigureReply reply = read_figure_text(fraction ? *fraction : trimmed);
    if (reply.outcome != FigureReply::Outcome::kFigure)
        throw InputError(
            "--target takes a growth rate as a decimal fraction (0.12 for 12 per "
            "cent), not \"" +
            std::string(text) + "\"");
    if (!fraction && reply.value > 1)
        notices.push_back(percent_reading("a growth rate", reply.value));
    return reply.value;
}

void listing(std::string& out, const AnalysisData& data, float target) {
    listing_line(out, "WHAT IF: THE LEVERS FOR A GROWTH RATE OF " + figure_text(target));
    listing_line(out, "Each figure on its own, every other figure as it is");
    listing_line(out);
    ListingTable table;
    table.row({"Figure", "Held", "Needed", "Growth rate"});
    for (const Lever& lever : find_levers(data, target)) {
        std::vector<std::string> cells{lever.input.name(), figure_text(lever.input.of(data))};
        // A growth cell is added even when blank, so that a note after a figure lands in the fifth
        // column. Without a figure both cells are left out and the note stands under Needed.
        if (lever.figure) {
            cells.push_back(figure_text(*lever.figure));
            cells.push_back(figure_or_blank(lever.growth));
        }
        if (auto note = what_if_note(lever.none,
                                     what_if_infeasible_text(lever.infeasible, lever.input.name())))
            cells.push_back(*std::move(note));
        table.row(std::move(cells));
    }
    table.put(out);
}

void json(JsonWriter& json, const AnalysisData& data, float target) {
    json.begin_object();
    json.key("growth_rate");
    json.number(target);
    json.key("levers");
    json.begin_array();
    // The members of a lever come from lever_members here and in the panel, so a change there
    // reaches both outputs.
    for (const Lever& lever : find_levers(data, target)) {
        json.begin_object();
        lever_members(json, data, lever);
        json.end_object();
    }
    json.end_array();
    json.end_object();
}

// A figure that is none is an empty cell, the reason in words in the _none cell.
const WhatIfInputColumn<Lever> kColumns[] = {
    {"target_", "", [](const Lever& lever) { return what_if_cell(lever.figure); }},
    {"target_", "_growth", [](const Lever& lever) { return what_if_cell(lever.growth); }},
    {"target_", "_none",
     [](const Lever& lever) { return what_if_cell(what_if_none_text(lever.none)); }},
    {"target_", "_not_feasible",
     [](const Lever& lever) {
         return what_if_cell(what_if_infeasible_text(lever.infeasible, lever.input.name()));
     }},
};

// `data` may be null: the target's cell is still given, and input_cells gets an empty list of
// levers along with the same columns and category count.
void csv(WhatIfCells& cells, const AnalysisData* data, int categories, float target) {
    cells.cell({"target_growth_rate", nullptr, ""}, target);
    input_cells(cells, kColumns, data ? find_levers(*data, target) : std::vector<Lever>{},
                categories);
}

double chart(SvgDocument& svg, double top, const AnalysisData& data, float target) {
    return draw_levers(svg, top, data, find_levers(data, target), target);
}

// Unlike the JSON form, this writes a bare array without the target, and input_members adds the
// caller's own members to each lever's object before it is closed.
void panel(JsonWriter& json, const AnalysisData& data, float target,
           PanelInputMembers input_members) {
    json.begin_array();
    for (const Lever& lever : find_levers(data, target)) {
        json.begin_object();
        lever_members(json, data, lever);
        input_members(json, lever.input);
        json.end_object();
    }
    json.end_array();
}

}  // namespace

// A const at namespace scope is private to its source file by default; declaring it extern first
// lets other files refer to the view.
extern const WhatIfView kLeversView;
// Designated initializers must follow the order in which WhatIfView declares its members.
const WhatIfView kLeversView{
    .option = "--target",
    .value_name = "G",
    .value_needed = "a growth rate",
    .help =
        "the figure of each input that gives growth rate G (0.12 or\n"
        "12% for 12 per cent), every other input as it is; a figure\n"
        "below 0 no company has is marked not feasible",
    .read_value = target_named,
    .listing = listing,
    .json_name = "target",
    .json = json,
    .csv = csv,
    .chart = chart,
    .chart_place = 2,
    .panel_section = "levers",
    .panel = panel,
};

}  // namespace merivs
