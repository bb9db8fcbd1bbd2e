#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/report_titles.h"

namespace merivs {

// The figures a row of the market screen shows, computed once as the row comes.
enum class MarketFigure : std::uint8_t {
    kGrowthRate,
    kTextbookGrowthRate,  // retention b x (1 - tax rate) x (EOA + leverage), as --explain has it
    kTotalDebtToEquity,
    kEoa,
    kRetentionRatio,
    kTaxRate,
};
inline constexpr std::size_t kMarketFigureCount = 6;

// The analyses of one or more tables, a row each, in the tables' order,
// held compactly for a million of them: per row its shown figures as
// floats, a column of each so that a sort or a filter reads only its own,
// and where its inputs and texts stand in two pools.
class MarketTable {
  public:
    // `sources`: the tables' names, as the rows' places name them.
    explicit MarketTable(std::vector<std::string> sources);

    // A row of the table `source` starting on `line`: its inputs as typed
    // (category_count the number of categories) and UTF-8 titles. Its
    // calculation is done here; one that overflows makes a failed row.
    void add(std::size_t source, int line, const AnalysisData& inputs, const ReportTitles& titles);
    // A row that could not be read, with what was read of its titles and why.
    void add_refused(std::size_t source, int line, const ReportTitles& titles,
                     std::string_view reason);
    // The row's analysis changed: its figures are computed again.
    void replace(std::size_t row, const AnalysisData& inputs, const ReportTitles& titles);

    std::size_t size() const { return rows_.size(); }
    const std::vector<std::string>& sources() const { return sources_; }

    // Whether the row has results; a failed row has only its error.
    bool computed(std::size_t row) const { return (rows_[row].flags & kComputed) != 0; }
    // None where the row has no such figure.
    std::optional<float> figure(std::size_t row, MarketFigure which) const {
        const std::uint8_t flags = rows_[row].flags;
        if ((flags & kComputed) == 0) return std::nullopt;
        if (which == MarketFigure::kTextbookGrowthRate && (flags & kHasTextbook) == 0)
            return std::nullopt;
        return figures_[static_cast<std::size_t>(which)][row];
    }
    // UTF-8, as the table gives it.
    std::string_view name(std::size_t row) const { return text(row, kNameText); }
    // Why a failed row has no results; empty for a computed one.
    std::string_view error(std::size_t row) const { return text(row, kErrorText); }
    // The table and line the row comes from, "book.csv:3".
    std::string place(std::size_t row) const;

    // The inputs, as typed, and the titles of a computed row.
    AnalysisData inputs(std::size_t row) const;
    ReportTitles titles(std::size_t row) const;

    // The bytes held for the rows' figures (records and inputs) and for their texts.
    std::size_t figure_bytes() const;
    std::size_t text_bytes() const { return texts_.capacity(); }

    // The rows are all in: the room kept for more is given back.
    void shrink_to_fit();

  private:
    static constexpr std::uint8_t kComputed = 1;
    static constexpr std::uint8_t kHasTextbook = 2;
    static constexpr std::uint32_t kNoInputs = UINT32_MAX;
    // The texts of a row, in the pool in this order: the four titles, then the error.
    static constexpr std::size_t kNameText = 0;
    static constexpr std::size_t kErrorText = 4;
    static constexpr std::size_t kTexts = 5;

    struct Row {
        std::uint32_t inputs = kNoInputs;  // category count, the six figures, debts, rates
        std::uint32_t texts = 0;           // each text its length (2 bytes) and bytes
        std::uint32_t line = 0;
        std::uint16_t source = 0;
        std::uint8_t flags = 0;
    };

    // Computes the figures of row `at`, which is `row`.
    void fill(std::size_t at, Row& row, const AnalysisData& inputs);
    std::uint32_t keep_inputs(const AnalysisData& inputs);
    std::uint32_t keep_texts(const ReportTitles& titles, std::string_view error);
    std::string_view text(std::size_t row, std::size_t which) const;
    // The categories of the inputs kept from `inputs` on.
    std::size_t categories_at(std::uint32_t inputs) const;

    std::vector<std::string> sources_;
    std::vector<Row> rows_;
    std::array<std::vector<float>, kMarketFigureCount> figures_;
    std::vector<float> inputs_;
    std::string texts_;
};

}  // namespace merivs
