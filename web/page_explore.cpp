#include "page_explore.h"

#include <emscripten.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/figure_fields.h"
#include "analysis/growth.h"
#include "analysis/kept_analysis.h"
#include "analysis/what_if_inputs.h"
#include "reports/what_if_charts.h"
#include "reports/what_if_views.h"
#include "shell/app.h"
#include "toolkit/console.h"
#include "toolkit/failure.h"
#include "toolkit/figure_text.h"
#include "toolkit/input_error.h"
#include "toolkit/json_writer.h"

EM_JS(void, merivs_page_set_explorer, (void* app), { Module.merivsPage.setExplorer(app); });
// The text is copied and parsed before the call returns, so the caller's string need not live
// longer. JSON.parse throws on malformed text.
EM_JS(void, merivs_page_explore_record, (const char* json),
      { Module.merivsPage.exploreRecord(JSON.parse(UTF8ToString(json))); });
EM_JS(void, merivs_page_explored, (const char* json),
      { Module.merivsPage.explored(JSON.parse(UTF8ToString(json))); });
// Empty when the panel's figures replaced the record, else why not.
EM_JS(void, merivs_page_figures_used, (const char* refusal),
      { Module.merivsPage.figuresUsed(UTF8ToString(refusal)); });

namespace merivs {

namespace {

std::string category_label(const CategoryField& field, char letter) {
    std::string label = std::string(field.label) + ' ' + letter;
    if (!field.label_after_letter.empty()) label += ' ' + std::string(field.label_after_letter);
    return label;
}

std::string input_label(const WhatIfInput& input) {
    if (input.scalar) return std::string(input.scalar->label);
    return category_label(*input.category_field, category_letter(input.category));
}

// How the panel shows a figure of `unit`.
std::string_view unit_name(FigureUnit unit) {
    switch (unit) {
        case FigureUnit::kAmount:
            return "amount";
        case FigureUnit::kRate:
            return "rate";
        case FigureUnit::kRatio:
            break;
    }
    return "ratio";
}

// An input is an amount or a rate, as its role says.
std::string_view input_unit(const WhatIfInput& input) {
    return unit_name(unit_of(input.role(), FigureUnit::kRatio));
}

// The panel's what-if view with a value that its figure `name` is for:
// "target=FIGURE" is the target growth rate.
const WhatIfView* view_valued(std::string_view name) {
    for (const WhatIfView* view : what_if_views())
        if (view->panel && view->takes_value() && view->json_name == name) return view;
    return nullptr;
}

// The figures typed in the panel: "NAME=FIGURE" lines, each read as data
// entry reads it, and the views' values ("target=FIGURE").
struct TypedFigures {
    std::vector<ScenarioSetting> settings;
    // Per input name (or view), why its figure is refused.
    std::vector<std::pair<std::string, std::string>> refusals;
    // The views shown, of those with a section: those with a value typed,
    // and every other.
    WhatIfOptions views;
};

TypedFigures read_typed_figures(std::string_view request) {
    TypedFigures typed;
    for (const WhatIfView* view : what_if_views())
        if (view->panel && !view->takes_value()) typed.views.ask(*view);
    while (!request.empty()) {
        const std::size_t end = request.find('\n');
        const std::string_view line = request.substr(0, end);
        request = end == std::string_view::npos ? std::string_view() : request.substr(end + 1);
        const std::size_t equals = line.find('=');
        const std::string_view name = line.substr(0, equals);
        if (const WhatIfView* view = view_valued(name)) {
            const std::string_view text = line.substr(equals + 1);
            if (text.empty()) continue;
            const FigureReply reply = read_figure_text(text);
            if (reply.outcome == FigureReply::Outcome::kFigure) {
                typed.views.ask(*view, reply.value);
            } else {
                typed.refusals.emplace_back(
                    name, "a growth rate as a decimal fraction (0.12 for 12 per cent)");
            }
            continue;
        }
        try {
            typed.settings.push_back(read_scenario_setting(line));
        } catch (const InputError& error) {
            typed.refusals.emplace_back(name, error.what());
        }
    }
    return typed;
}

// The record's figures as typed, with the panel's replacing them; none when
// a figure is refused or names an input the record lacks.
std::optional<AnalysisData> panel_figures(const App& app, TypedFigures& typed) {
    // Any refusal stops here, so a calculation never mixes accepted figures with the record's old
    // value for a refused one.
    if (!app.kept || !app.kept->typed || !typed.refusals.empty()) return std::nullopt;
    AnalysisData data = *app.kept->typed;
    // The number of categories belongs to the record, so reading a line cannot check it:
    // "interest_rate_D=0.1" reads well, but is refused here when the record has 3 categories.
    if (const std::optional<std::string> beyond = apply_scenario(data, typed.settings)) {
        typed.refusals.emplace_back("", *beyond);
        return std::nullopt;
    }
    return data;
}

void write_results(JsonWriter& json, const AnalysisData& data) {
    json.key("results");
    json.begin_array();
    const auto result = [&](std::string name, std::string label, FigureUnit unit, float value) {
        json.begin_object();
        json.key("name");
        json.string(name);
        json.key("label");
        json.string(label);
        json.key("unit");
        json.string(unit_name(unit));
        json.key("value");
        json.number(value);
        json.end_object();
    };
    for (const ScalarField& field : kScalarFields)
        if (!field.input())
            result(std::string(field.name), std::string(field.label), field.unit(),
                   data.*field.member);
    for (const Category category : data.categories()) {
        for (const CategoryField& field : kCategoryFields) {
            if (field.input()) continue;
            result(std::string(field.name) + '_' + category.letter,
                   category_label(field, category.letter), field.unit(),
                   (data.*field.table)[category.index()]);
        }
    }
    json.end_array();
}

// What the panel shows of each input beside a view's figures.
void panel_input_members(JsonWriter& json, const WhatIfInput& input) {
    json.key("label");
    json.string(input_label(input));
    json.key("unit");
    json.string(input_unit(input));
}

// The sections of the views shown, and the chart of those shown always.
void write_views(JsonWriter& json, const AnalysisData& data, const ReportTitles& titles,
                 const WhatIfOptions& views) {
    WhatIfOptions charted;
    for (const AskedView& asked : views.asked()) {
        json.key(asked.view->panel_section);
        asked.view->panel(json, data, asked.value, panel_input_members);
        if (!asked.view->takes_value()) charted.ask(*asked.view);
    }
    json.key("chart");
    json.string(analysis_chart(data, titles, charted));
}

}  // namespace

void describe_explore_to_page(App& app) {
    // The exported functions below take an App pointer, so the App must stay alive at this address
    // for as long as the page can call them with it.
    merivs_page_set_explorer(&app);
}

}  // namespace merivs

// The record's figures as typed, for the panel's fields, or null while
// there is none.
extern "C" EMSCRIPTEN_KEEPALIVE void merivs_explore_record(merivs::App* app) {
    using namespace merivs;
    std::string out;
    JsonWriter json(out, 0, JsonWriter::Layout::kOneLine);
    if (!app->kept || !app->kept->typed) {
        json.null();
    } else {
        const AnalysisData& data = *app->kept->typed;
        json.begin_object();
        json.key("inputs");
        json.begin_array();
        for (const WhatIfInput& input : what_if_inputs(data)) {
            json.begin_object();
            json.key("name");
            json.string(input.name());
            json.key("label");
            json.string(input_label(input));
            json.key("text");
            json.string(figure_text(input.of(data)));
            json.end_object();
        }
        json.end_array();
        json.end_object();
    }
    merivs_page_explore_record(out.c_str());
}

// The panel's figures ("NAME=FIGURE" lines) calculated: the refusals, or the
// results, the levers for the target, the sensitivities and the chart.
extern "C" EMSCRIPTEN_KEEPALIVE void merivs_explore(merivs::App* app, const char* request) {
    using namespace merivs;
    TypedFigures typed = read_typed_figures(request);
    std::optional<AnalysisData> data = panel_figures(*app, typed);
    std::string out;
    JsonWriter json(out, 0, JsonWriter::Layout::kOneLine);
    json.begin_object();
    json.key("refusals");
    json.begin_array();
    for (const auto& [name, message] : typed.refusals) {
        json.begin_object();
        json.key("name");
        json.string(name);
        json.key("message");
        json.string(message);
        json.end_object();
    }
    json.end_array();
    const bool computed = data && compute_growth(*data) == GrowthOutcome::kComputed;
    json.key("overflow");
    json.boolean(data && !computed);
    if (computed) {
        write_results(json, *data);
        write_views(json, *data, app->kept->titles, typed.views);
    }
    json.end_object();
    merivs_page_explored(out.c_str());
}

// Whether the panel's figures may replace the record now.
extern "C" EMSCRIPTEN_KEEPALIVE int merivs_explore_at_main_menu(merivs::App* app) {
    return app->waiting_at_main_menu ? 1 : 0;
}

// "Use these figures": the panel's figures become the record, as a
// confirmed entry would make them, and are kept; only while the program
// waits at its main menu, where no screen holds the record.
extern "C" EMSCRIPTEN_KEEPALIVE void merivs_explore_use(merivs::App* app, const char* request) {
    using namespace merivs;
    std::string refusal;
    TypedFigures typed = read_typed_figures(request);
    const std::optional<AnalysisData> figures = panel_figures(*app, typed);
    AnalysisData computed;
    if (!app->waiting_at_main_menu) {
        refusal = "Only at the main menu: leave the screen the program shows first.";
    } else if (!figures) {
        refusal = "A figure is refused: mend it first.";
    } else if (computed = *figures; compute_growth(computed) == GrowthOutcome::kOverflow) {
        refusal = "These figures overflow the calculation.";
    } else {
        KeptAnalysis& kept = *app->kept;
        std::optional<AnalysisData> previous = std::move(kept.typed);
        kept.typed = *figures;
        try {
            if (write_analysis(app->console.files(), kept)) {
                app->data = std::move(computed);
            } else {
                kept.typed = std::move(previous);
                refusal = "Not kept: another tab has changed the analysis since; reload the page.";
            }
        } catch (const Failure& failure) {
            kept.typed = std::move(previous);
            refusal = std::string("Not kept: ") + failure.what();
        }
    }
    merivs_page_figures_used(refusal.c_str());
}
