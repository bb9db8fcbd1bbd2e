/*
 * Holds the table of what-if views and the code that runs those a user asked for.
 * WhatIfOptions::ask keeps the requests in table order, and the functions at the end walk them,
 * calling each view's writer with its stored value. Views are told apart by address, so each must
 * be the one object the table points to.
 */
#include "reports/what_if_views.h"

#include <algorithm>
#include <array>

namespace merivs {

// Each view's entry, in the file of its own.
extern const WhatIfView kLeversView;
extern const WhatIfView kSensitivityView;

namespace {

// The order here is the order of the listing's blocks and of the json members. Only addresses are
// taken, so it does not matter which file's objects are initialized first.
const std::array<const WhatIfView*, 2> kViews{&kLeversView, &kSensitivityView};

}  // namespace

WhatIfCell what_if_cell(std::optional<float> figure) {
    if (figure) return *figure;
    // An empty initializer selects the variant's first alternative, monostate, which is the empty
    // cell.
    return {};
}

WhatIfCell what_if_cell(std::optional<std::string_view> note) {
    // The cell keeps a view and no copy, so the text must outlive it.
    if (note) return *note;
    return {};
}

WhatIfCell what_if_cell(std::optional<std::string> note) {
    if (note) return *std::move(note);
    return {};
}

std::string WhatIfColumn::name() const {
    std::string name(prefix);
    if (input) name += input->name();
    name += suffix;
    return name;
}

std::string WhatIfView::usage() const {
    std::string usage(option);
    if (takes_value()) {
        usage += ' ';
        usage += value_name;
    }
    return usage;
}

bool WhatIfView::written_to(WhatIfOutput output) const {
    switch (output) {
        case WhatIfOutput::kNone:
            return false;
        case WhatIfOutput::kListing:
            return listing != nullptr;
        case WhatIfOutput::kJson:
            return json != nullptr;
        case WhatIfOutput::kCsv:
            return csv != nullptr;
        case WhatIfOutput::kChart:
            return chart != nullptr;
    }
    return false;
}

std::span<const WhatIfView* const> what_if_views() {
    return kViews;
}

void WhatIfOptions::ask(const WhatIfView& view, float value) {
    const auto place = [](const WhatIfView* of) {
        return std::find(kViews.begin(), kViews.end(), of) - kViews.begin();
    };
    // Finds the first request at or after this view's place. If the second view is asked first and
    // the first one later, the later request is inserted in front.
    auto at = std::find_if(asked_.begin(), asked_.end(), [&](const AskedView& asked) {
        return place(asked.view) >= place(&view);
    });
    if (at != asked_.end() && at->view == &view) {
        at->value = value;
    } else {
        asked_.insert(at, {&view, value});
    }
}

// The writer is called without a null test, so the views asked for must have a listing; written_to
// tells. The same holds for what_if_json.
std::string what_if_listing(const AnalysisData& data, const WhatIfOptions& options) {
    std::string out;
    for (const AskedView& asked : options.asked()) {
        out += '\n';
        asked.view->listing(out, data, asked.value);
    }
    return out;
}

// Writes keys and values only: the caller must have an object open.
void what_if_json(JsonWriter& json, const AnalysisData& data, const WhatIfOptions& options) {
    for (const AskedView& asked : options.asked()) {
        json.key(asked.view->json_name);
        asked.view->json(json, data, asked.value);
    }
}

double draw_what_if_sections(SvgDocument& svg, double top, const AnalysisData& data,
                             const WhatIfOptions& options) {
    // A copy is sorted, because the other outputs rely on the order in the options. The stable
    // sort leaves views of equal place in that order.
    std::vector<AskedView> drawn(options.asked().begin(), options.asked().end());
    std::stable_sort(drawn.begin(), drawn.end(), [](const AskedView& a, const AskedView& b) {
        return a.view->chart_place < b.view->chart_place;
    });
    double height = 0;
    // Each section starts where the one above ended; a view without a chart takes no space.
    for (const AskedView& asked : drawn)
        if (asked.view->chart) height += asked.view->chart(svg, top + height, data, asked.value);
    return height;
}

}  // namespace merivs
