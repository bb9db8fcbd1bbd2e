#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/what_if_inputs.h"
#include "reports/svg_document.h"
#include "toolkit/json_writer.h"

namespace merivs {

struct AnalysisData;

// A csv cell of a what-if view: empty, a figure, or a text.
using WhatIfCell = std::variant<std::monostate, float, std::string_view, std::string>;

// The cell of a figure or a note that may be none: empty where it is.
WhatIfCell what_if_cell(std::optional<float> figure);
WhatIfCell what_if_cell(std::optional<std::string_view> note);
WhatIfCell what_if_cell(std::optional<std::string> note);

// A csv column's name: "target_" + "tax_rate" + "_growth", or with no
// input a name of its own ("target_growth_rate").
struct WhatIfColumn {
    std::string_view prefix;
    const WhatIfInput* input = nullptr;
    std::string_view suffix;

    std::string name() const;
};

// What a view's csv cells go to: the header takes each column's name, a
// row its cell. A view writes both with the same calls, so a row has the
// header's columns whatever the analysis holds.
class WhatIfCells {
  public:
    virtual void cell(const WhatIfColumn& column, const WhatIfCell& cell) = 0;

  protected:
    ~WhatIfCells() = default;
};

// A column of a view per input, and its cell of one input's record.
template <typename Record>
struct WhatIfInputColumn {
    std::string_view prefix;
    std::string_view suffix;
    WhatIfCell (*cell)(const Record& record);
};

// Each column of `columns` for every input up to `categories`, in input
// order: the cells of `records` (in what_if_inputs order), empty for the
// inputs beyond them.
template <typename Record, std::size_t Columns>
void input_cells(WhatIfCells& cells, const WhatIfInputColumn<Record> (&columns)[Columns],
                 const std::vector<Record>& records, int categories) {
    const std::vector<WhatIfInput> inputs = what_if_inputs(categories);
    for (std::size_t i = 0; i < inputs.size(); ++i)
        for (const WhatIfInputColumn<Record>& column : columns)
            cells.cell({column.prefix, &inputs[i], column.suffix},
                       i < records.size() ? column.cell(records[i]) : WhatIfCell{});
}

// The outputs a view may be written to; a format writes one of them.
enum class WhatIfOutput { kNone, kListing, kJson, kCsv, kChart };

// What the browser's Explore panel adds to each input's object of a view:
// its label and unit.
using PanelInputMembers = void (*)(JsonWriter& json, const WhatIfInput& input);

// A what-if view: how it is asked for, and each output's writer of it
// (nullptr where it has none, and a format of that output refuses it).
// `value` is the figure its option takes (the target growth rate), 0 for
// an option without one. `data` holds a calculation.
struct WhatIfView {
    // The option ("--target"), the name of its value in --help ("G"),
    // empty for an option without one, and what the value is where it is
    // missing ("a growth rate").
    std::string_view option{};
    std::string_view value_name{};
    std::string_view value_needed{};
    // Its description in --help, a line each, without indent.
    std::string_view help{};
    // The option's value read, or InputError; `notices` get what standard
    // error says of a figure likely meant otherwise.
    float (*read_value)(std::string_view text, std::vector<std::string>& notices) = nullptr;
    // The listing's block, after a blank line.
    void (*listing)(std::string& out, const AnalysisData& data, float value) = nullptr;
    // The member of an analysis's json object named `json_name`.
    std::string_view json_name{};
    void (*json)(JsonWriter& json, const AnalysisData& data, float value) = nullptr;
    // The csv columns and the cells of an analysis with every input up to
    // `categories`; `data` is null for the header and for an analysis
    // without results.
    void (*csv)(WhatIfCells& cells, const AnalysisData* data, int categories,
                float value) = nullptr;
    // Its section of one analysis's chart, drawn from `top` down; returns
    // how tall it is. The sections follow `chart_place`, smallest first.
    double (*chart)(SvgDocument& svg, double top, const AnalysisData& data, float value) = nullptr;
    int chart_place = 0;
    // Its section of the Explore panel, the name the page reads: an array
    // of an object per input. The panel shows a view with a value where a
    // figure of `json_name` is typed, the others always.
    std::string_view panel_section{};
    void (*panel)(JsonWriter& json, const AnalysisData& data, float value,
                  PanelInputMembers input_members) = nullptr;

    bool takes_value() const { return !value_name.empty(); }
    // As --help shows it: "--target G".
    std::string usage() const;
    bool written_to(WhatIfOutput output) const;
};

// Every view, in the order the outputs list them.
std::span<const WhatIfView* const> what_if_views();

// A view asked for, with its option's value.
struct AskedView {
    const WhatIfView* view = nullptr;
    float value = 0.0f;
};

// The views a run asks for, in what_if_views order.
class WhatIfOptions {
  public:
    // Replaces the view's value where it is asked already.
    void ask(const WhatIfView& view, float value = 0.0f);
    std::span<const AskedView> asked() const { return asked_; }

  private:
    std::vector<AskedView> asked_;
};

// The listing's what-if blocks of the views asked for.
std::string what_if_listing(const AnalysisData& data, const WhatIfOptions& options);

// The members of an analysis's json object of the views asked for.
void what_if_json(JsonWriter& json, const AnalysisData& data, const WhatIfOptions& options);

// The views' sections of one analysis's chart, in their places.
double draw_what_if_sections(SvgDocument& svg, double top, const AnalysisData& data,
                             const WhatIfOptions& options);

}  // namespace merivs
