#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/what_if_none.h"

namespace merivs {

// The pieces of the listing's what-if blocks: plain ASCII lines, each
// ended by "\n", starting at print column 12.

// A line of `text`, or an empty one.
void listing_line(std::string& out, std::string_view text = {});

// Rows of cells, each column as wide as its widest cell; a row's last cell
// may run on (a reason in words).
class ListingTable {
  public:
    void row(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
    void put(std::string& out) const;

  private:
    std::vector<std::vector<std::string>> rows_;
};

// A figure's shortest text, or nothing where it has none.
std::string figure_or_blank(std::optional<float> value);

// Why a figure is none, and why one given is not feasible, as a row's last
// cell; nothing where neither.
std::optional<std::string> what_if_note(std::optional<WhatIfNone> none,
                                        std::optional<std::string> infeasible);

}  // namespace merivs
