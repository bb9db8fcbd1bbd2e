/*
 * Builds the listing's plain-text lines by appending to a string the caller owns. ListingTable
 * gathers its rows first and lays them out in put, since a column's width depends on all of them.
 */
#include "reports/what_if_listing.h"

#include <algorithm>

#include "toolkit/figure_text.h"

namespace merivs {

namespace {

constexpr std::string_view kIndent = "           ";
constexpr std::size_t kColumnGap = 3;

}  // namespace

void listing_line(std::string& out, std::string_view text) {
    if (!text.empty()) {
        out += kIndent;
        out += text;
    }
    out += '\n';
}

void ListingTable::put(std::string& out) const {
    std::vector<std::size_t> widths;
    for (const auto& cells : rows_) {
        // A row's last cell is not measured, so a long note cannot widen a column. Writing i + 1
        // also keeps an empty row from wrapping below zero.
        for (std::size_t i = 0; i + 1 < cells.size(); ++i) {
            if (widths.size() <= i) widths.push_back(0);
            widths[i] = std::max(widths[i], cells[i].size());
        }
    }
    for (const auto& cells : rows_) {
        std::string line(kIndent);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            line += cells[i];
            if (i + 1 < cells.size())
                line.resize(line.size() + widths[i] - cells[i].size() + kColumnGap, ' ');
        }
        // For a line of blanks alone, npos + 1 wraps to 0 and the whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        out += line;
        out += '\n';
    }
}

std::string figure_or_blank(std::optional<float> value) {
    return value ? figure_text(*value) : std::string();
}

std::optional<std::string> what_if_note(std::optional<WhatIfNone> none,
                                        std::optional<std::string> infeasible) {
    if (!none) return infeasible;
    std::string note = "none: " + std::string(what_if_none_text(*none));
    if (infeasible) note += "; " + *infeasible;
    return note;
}

}  // namespace merivs
