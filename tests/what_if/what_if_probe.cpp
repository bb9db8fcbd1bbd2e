// Reads analyses, one a line ("target count equity tax_rate dividends
// earnings_after_dividends beginning_assets ebit debt_A interest_rate_A ..."),
// and writes what the what-if views give for each, every float as its bits,
// for the exact check in what_if_check.py.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "analysis/analysis_data.h"
#include "analysis/growth.h"
#include "analysis/levers.h"
#include "analysis/sensitivity.h"
#include "toolkit/figure_text.h"

namespace {

using namespace merivs;

// Each call takes the next blank-separated word, so the order of the calls in main is the order of
// the fields in a line.
float figure(std::istringstream& in) {
    std::string text;
    in >> text;
    return read_figure_text(text).value;
}

// Eight hexadecimal digits, so that no rounding to decimal hides a difference: 1.0f gives 3f800000
// and -0.0f gives 80000000. A missing value is "-", which no bit pattern can be mistaken for.
std::string bits(std::optional<float> value) {
    if (!value) return "-";
    std::uint32_t raw = 0;
    std::memcpy(&raw, &*value, sizeof raw);
    char text[9];
    std::snprintf(text, sizeof text, "%08x", raw);
    return text;
}

// Quoted because the text can hold blanks, which otherwise separate the fields of an output line.
std::string reason(std::optional<WhatIfNone> none) {
    return none ? "\"" + std::string(what_if_none_text(*none)) + "\"" : "-";
}

}  // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        const float target = figure(in);
        AnalysisData data;
        // The count must be set before the loop over categories() below, which reads one debt and
        // one rate for each category.
        data.set_category_count(figure(in));
        for (float* input : {&data.equity, &data.tax_rate, &data.dividends,
                             &data.earnings_after_dividends, &data.beginning_assets, &data.ebit})
            *input = figure(in);
        for (const Category c : data.categories()) {
            data.debt[c.index()] = figure(in);
            data.interest_rate[c.index()] = figure(in);
        }
        // This also fills in data.growth_rate, so it comes before the levers and sensitivities are
        // worked out. An analysis that overflows is answered by this one line, with no "end" after
        // it.
        if (compute_growth(data) != GrowthOutcome::kComputed) {
            std::cout << "overflow\n";
            continue;
        }
        std::cout << "growth " << bits(data.growth_rate) << '\n';
        for (const Lever& lever : find_levers(data, target))
            std::cout << "lever " << lever.input.name() << ' ' << bits(lever.figure) << ' '
                      << bits(lever.growth) << ' ' << reason(lever.none) << '\n';
        for (const Sensitivity& s : find_sensitivities(data))
            std::cout << "sensitivity " << s.input.name() << ' ' << bits(s.low_figure) << ' '
                      << bits(s.low_growth) << ' ' << bits(s.high_figure) << ' '
                      << bits(s.high_growth) << ' ' << bits(s.elasticity) << ' ' << reason(s.none)
                      << '\n';
        // Closes the answer to a computed analysis, whose number of lines varies with its
        // categories.
        std::cout << "end\n";
    }
}
