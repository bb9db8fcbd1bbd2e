#pragma once

#include <array>
#include <string>
#include <string_view>

#include "analysis/analysis_data.h"

namespace merivs {

// The CSV output's columns beyond the titles and the figure fields, which
// a table read back as input passes over.
namespace csv_columns {
inline constexpr std::string_view kFile = "file";
inline constexpr std::string_view kCategoryCount = "category_count";
// Why a row has no results: its input was refused, or its calculation overflowed.
inline constexpr std::string_view kError = "error";
// The textbook retention ratio b and the growth rate it gives: columns of
// their own for analyses of filings, and among the explanation's.
inline constexpr auto kTextbook =
    std::to_array<std::string_view>({"textbook_retention_ratio", "textbook_growth_rate"});
// With the explanation: before the categories' terms, each category's, and after them.
inline constexpr auto kExplainedBase = std::to_array<std::string_view>({"base_term", "base_share"});
inline constexpr auto kExplainedCategory =
    std::to_array<std::string_view>({"term", "share", "rate_above_eoa"});
inline constexpr auto kExplainedTail = std::to_array<std::string_view>(
    {"break_even_rate", kTextbook[0], kTextbook[1], "growth_ratio", "warnings"});
}  // namespace csv_columns

// A per-category column: "debt_A".
inline std::string category_column(std::string_view name, Category category) {
    std::string column(name);
    column += '_';
    column += category.letter;
    return column;
}

}  // namespace merivs
