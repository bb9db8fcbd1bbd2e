/*
 * Stores analyses row by row in flat pools: the shown figures in one float column each, the inputs
 * in a pool of floats, the titles and error in a pool of bytes. A row's record keeps only offsets
 * into the pools, so they may grow and move without harm to it. Adding a row computes its figures
 * first, since the outcome decides which error text is stored. Every figure column gets an entry
 * for every row, failed ones included, so that one index serves them all.
 */
#include "shell/market_table.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "analysis/growth.h"
#include "analysis/growth_breakdown.h"

namespace merivs {

namespace {

constexpr std::string_view kOverflow = "Overflow";

// The six figures every analysis has, in the order the inputs pool keeps them.
constexpr auto kKeptScalars = std::to_array<float AnalysisData::*>({
    &AnalysisData::equity,
    &AnalysisData::tax_rate,
    &AnalysisData::dividends,
    &AnalysisData::earnings_after_dividends,
    &AnalysisData::beginning_assets,
    &AnalysisData::ebit,
});

}  // namespace

MarketTable::MarketTable(std::vector<std::string> sources) : sources_(std::move(sources)) {}

// Appends when `at` is one past the end of the columns and overwrites otherwise, so add and
// replace can share it. After an overflow the columns get zeros, and the cleared flags keep
// figure() from handing them out.
void MarketTable::fill(std::size_t at, Row& row, const AnalysisData& inputs) {
    AnalysisData computed;
    row.flags = 0;
    std::array<float, kMarketFigureCount> figures{};
    if (compute_growth_from(inputs, computed) != GrowthOutcome::kOverflow) {
        const std::optional<float> textbook = break_down_growth(computed).textbook_growth_rate;
        row.flags = static_cast<std::uint8_t>(kComputed | (textbook ? kHasTextbook : 0));
        // In the order of MarketFigure, whose values index the columns. A missing textbook rate is
        // stored as 0 and told apart by its flag.
        figures = {computed.growth_rate, textbook.value_or(0.0f),  computed.total_debt_to_equity,
                   computed.eoa,         computed.retention_ratio, computed.tax_rate};
    }
    for (std::size_t i = 0; i < kMarketFigureCount; ++i) {
        if (at == figures_[i].size())
            figures_[i].push_back(figures[i]);
        else
            figures_[i][at] = figures[i];
    }
}

// Appends 7 + 2 x categories floats, 13 for three categories, and returns where they start.
// inputs() reads them back in the same order, so the two must change together.
std::uint32_t MarketTable::keep_inputs(const AnalysisData& inputs) {
    const auto at = static_cast<std::uint32_t>(inputs_.size());
    inputs_.push_back(inputs.category_count());
    for (float AnalysisData::*member : kKeptScalars) inputs_.push_back(inputs.*member);
    for (const Category c : inputs.categories()) {
        inputs_.push_back(inputs.debt[c.index()]);
        inputs_.push_back(inputs.interest_rate[c.index()]);
    }
    return at;
}

std::uint32_t MarketTable::keep_texts(const ReportTitles& titles, std::string_view error) {
    const auto at = static_cast<std::uint32_t>(texts_.size());
    const auto keep = [this](std::string_view text) {
        // The length is stored in two bytes, so a text is cut at 65535 bytes; a larger size would
        // otherwise wrap and upset the walk in text().
        const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), 0xFFFF));
        char bytes[sizeof length];
        // Copied as bytes because a length can start at any offset in the pool, aligned or not.
        std::memcpy(bytes, &length, sizeof length);
        texts_.append(bytes, sizeof length);
        texts_.append(text.substr(0, length));
    };
    for (const TitleField& field : kTitleFields) keep(titles.*field.text);
    keep(error);
    return at;
}

void MarketTable::add(std::size_t source, int line, const AnalysisData& inputs,
                      const ReportTitles& titles) {
    Row row;
    row.source = static_cast<std::uint16_t>(source);
    row.line = static_cast<std::uint32_t>(line);
    // Before push_back, while rows_.size() is still this row's index and equals the length of the
    // columns.
    fill(rows_.size(), row, inputs);
    row.inputs = keep_inputs(inputs);
    row.texts = keep_texts(titles, (row.flags & kComputed) != 0 ? std::string_view{} : kOverflow);
    rows_.push_back(row);
}

void MarketTable::add_refused(std::size_t source, int line, const ReportTitles& titles,
                              std::string_view reason) {
    Row row;
    row.source = static_cast<std::uint16_t>(source);
    row.line = static_cast<std::uint32_t>(line);
    row.texts = keep_texts(titles, reason);
    // Fillers that keep the columns in step with the rows. The flags stay 0 and the inputs
    // kNoInputs.
    for (std::vector<float>& column : figures_) column.push_back(0.0f);
    rows_.push_back(row);
}

void MarketTable::replace(std::size_t row, const AnalysisData& inputs, const ReportTitles& titles) {
    Row& kept = rows_[row];
    fill(row, kept, inputs);
    // The floats the old inputs take, 0 for a row that has none.
    const std::size_t room = kept.inputs == kNoInputs ? 0 : 7 + 2 * categories_at(kept.inputs);
    if (7 + 2 * static_cast<std::size_t>(category_limit(inputs)) <= room) {
        // Written over the old inputs, which had as many categories or more.
        const std::size_t end = inputs_.size();
        const std::uint32_t at = kept.inputs;
        // Written at the end of the pool, copied down and cut off again, which leaves the layout
        // to keep_inputs alone. The iterators are made only afterwards, as the append may move the
        // pool. Going from four categories to three fits 13 floats into 15; the next call then
        // counts 13 as the room.
        keep_inputs(inputs);
        std::copy(inputs_.begin() + static_cast<std::ptrdiff_t>(end), inputs_.end(),
                  inputs_.begin() + at);
        inputs_.resize(end);
    } else {
        // The old stretch stays in the pool unused.
        kept.inputs = keep_inputs(inputs);
    }
    // Texts are appended each time, so the pool grows with every change, and views taken from it
    // earlier may no longer hold.
    kept.texts = keep_texts(titles, (kept.flags & kComputed) != 0 ? std::string_view{} : kOverflow);
}

// Goes through category_limit, as replace does for the new inputs, so that the two sizes compare
// alike.
std::size_t MarketTable::categories_at(std::uint32_t inputs) const {
    AnalysisData counted;
    counted.set_category_count(inputs_[inputs]);
    return static_cast<std::size_t>(category_limit(counted));
}

// Steps over the texts before the one wanted, each 2 bytes and its length: after a name of 5 bytes
// the next text starts 7 further on. `which` must be below kTexts, as nothing else stops the loop.
std::string_view MarketTable::text(std::size_t row, std::size_t which) const {
    std::size_t at = rows_[row].texts;
    for (std::size_t i = 0;; ++i) {
        std::uint16_t length = 0;
        std::memcpy(&length, texts_.data() + at, sizeof length);
        at += sizeof length;
        if (i == which) return std::string_view(texts_).substr(at, length);
        at += length;
    }
}

std::string MarketTable::place(std::size_t row) const {
    const Row& kept = rows_[row];
    std::string shown = sources_[kept.source];
    if (kept.line != 0) shown += ':' + std::to_string(kept.line);
    return shown;
}

AnalysisData MarketTable::inputs(std::size_t row) const {
    AnalysisData data;
    const std::uint32_t at = rows_[row].inputs;
    if (at == kNoInputs) return data;
    std::size_t next = at;
    // The count goes in first, because categories() below depends on it for how many pairs to
    // read.
    data.set_category_count(inputs_[next++]);
    for (float AnalysisData::*member : kKeptScalars) data.*member = inputs_[next++];
    for (const Category c : data.categories()) {
        data.debt[c.index()] = inputs_[next++];
        data.interest_rate[c.index()] = inputs_[next++];
    }
    return data;
}

ReportTitles MarketTable::titles(std::size_t row) const {
    ReportTitles titles;
    for (std::size_t i = 0; i < kTitleFields.size(); ++i)
        titles.*kTitleFields[i].text = std::string(text(row, kNameText + i));
    return titles;
}

// Counts capacity rather than size, so room reserved but not yet used is included.
std::size_t MarketTable::figure_bytes() const {
    std::size_t bytes = rows_.capacity() * sizeof(Row) + inputs_.capacity() * sizeof(float);
    for (const std::vector<float>& column : figures_) bytes += column.capacity() * sizeof(float);
    return bytes;
}

// Rows can still be added or replaced afterwards; the pools simply grow again.
void MarketTable::shrink_to_fit() {
    rows_.shrink_to_fit();
    inputs_.shrink_to_fit();
    texts_.shrink_to_fit();
    for (std::vector<float>& column : figures_) column.shrink_to_fit();
}

}  // namespace merivs
