#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "analysis/figure_fields.h"
#include "shell/market_table.h"
#include "toolkit/figure_format.h"

namespace merivs::market {

// What a column of the market screen shows of a row.
enum class ColumnKind { kName, kFigure, kError };

struct Column {
    std::string_view heading;
    int width;
    ColumnKind kind;
    MarketFigure figure = MarketFigure::kGrowthRate;  // for kFigure
    // The figure as the report shows it.
    std::string_view picture = {};
};

// The report's template of one of its figures.
constexpr std::string_view report_picture(std::string_view name) {
    for (const ScalarField& field : kScalarFields)
        if (field.name == name) return field.picture;
    throw "a figure the report shows";
}

// Left to right, a blank between two; together as wide as the panel's
// interior, 75 columns. Names are left-aligned, figures right-aligned.
inline constexpr auto kColumns = std::to_array<Column>({
    {"Company", 17, ColumnKind::kName},
    {"Growth", 7, ColumnKind::kFigure, MarketFigure::kGrowthRate, report_picture("growth_rate")},
    {"Textbk", 7, ColumnKind::kFigure, MarketFigure::kTextbookGrowthRate, templates::kResult},
    {"D/E", 7, ColumnKind::kFigure, MarketFigure::kTotalDebtToEquity,
     report_picture("total_debt_to_equity")},
    {"EOA", 7, ColumnKind::kFigure, MarketFigure::kEoa, report_picture("eoa")},
    {"Retain", 7, ColumnKind::kFigure, MarketFigure::kRetentionRatio,
     report_picture("retention_ratio")},
    {"Tax", 5, ColumnKind::kFigure, MarketFigure::kTaxRate, report_picture("tax_rate")},
    {"Error", 11, ColumnKind::kError},
});

inline constexpr std::size_t kGrowthColumn = 1;

// The growth column's words in the title and the summary.
inline constexpr std::string_view kGrowthWords = "growth";

}  // namespace merivs::market
