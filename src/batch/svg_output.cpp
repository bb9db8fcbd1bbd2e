#include "batch/svg_output.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "analysis/analysis_data.h"
#include "analysis/growth.h"
#include "analysis/report_titles.h"
#include "batch/batch_item.h"
#include "reports/growth_distribution.h"
#include "reports/what_if_charts.h"

namespace merivs {

namespace {

// What the threads at work hand on for each analysis: whether it was
// computed, its growth rate, and its inputs and titles, which only a run of
// one analysis draws. A record is its length (4 bytes), a byte that is 1
// for a computed analysis, then the growth rate and the inputs as floats,
// then each title as its length (4 bytes) and UTF-8 bytes. An analysis
// that was not computed has only the first two.
template <typename Value>
void put(std::string& out, Value value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

template <typename Value>
Value take(std::string_view& in) {
    Value value{};
    std::memcpy(&value, in.data(), sizeof value);
    in.remove_prefix(sizeof value);
    return value;
}

constexpr std::size_t kRecordHead = sizeof(std::uint32_t) + 1;

void put_record(std::string& out, const BatchItem& item) {
    const std::size_t start = out.size();
    put(out, std::uint32_t{0});
    const bool computed = item.outcome == BatchItem::Outcome::kComputed;
    out += computed ? '\1' : '\0';
    if (!computed) {
        const auto size = static_cast<std::uint32_t>(kRecordHead);
        std::memcpy(out.data() + start, &size, sizeof size);
        return;
    }
    const AnalysisData& data = item.data;
    put(out, data.growth_rate);
    put(out, data.category_count());
    for (const float figure : {data.equity, data.tax_rate, data.dividends,
                               data.earnings_after_dividends, data.beginning_assets, data.ebit})
        put(out, figure);
    for (const Category c : data.categories()) {
        put(out, data.debt[c.index()]);
        put(out, data.interest_rate[c.index()]);
    }
    for (const TitleField& field : kTitleFields) {
        const std::string& title = item.titles.*field.text;
        put(out, static_cast<std::uint32_t>(title.size()));
        out += title;
    }
    const auto size = static_cast<std::uint32_t>(out.size() - start);
    std::memcpy(out.data() + start, &size, sizeof size);
}

// The analysis of a record, its calculation redone (the held figures give
// the same results again).
void take_analysis(std::string_view record, AnalysisData& data, ReportTitles& titles) {
    record.remove_prefix(kRecordHead + sizeof(float));
    data.set_category_count(take<float>(record));
    for (float* figure : {&data.equity, &data.tax_rate, &data.dividends,
                          &data.earnings_after_dividends, &data.beginning_assets, &data.ebit})
        *figure = take<float>(record);
    for (const Category c : data.categories()) {
        data.debt[c.index()] = take<float>(record);
        data.interest_rate[c.index()] = take<float>(record);
    }
    for (const TitleField& field : kTitleFields) {
        const auto size = take<std::uint32_t>(record);
        titles.*field.text = std::string(record.substr(0, size));
        record.remove_prefix(size);
    }
    (void)compute_growth(data);
}

class SvgWriter : public BatchWriter {
  public:
    explicit SvgWriter(const BatchWriterSettings& settings) : views_(settings.what_if) {}

    void item(std::string& out, const BatchItem& item) const override { put_record(out, item); }

    void hand_on(std::string_view items, ByteOutput&) override {
        while (!items.empty()) {
            std::uint32_t size = 0;
            std::memcpy(&size, items.data(), sizeof size);
            if (items[sizeof size] == '\1') {
                float growth = 0.0f;
                std::memcpy(&growth, items.data() + kRecordHead, sizeof growth);
                if (distribution_.count() == 0) first_.assign(items.substr(0, size));
                distribution_.add(growth);
            } else {
                distribution_.add_failure();
            }
            items.remove_prefix(size);
        }
    }

    void end(ByteOutput& out) override {
        if (distribution_.count() == 1 && distribution_.failures() == 0) {
            AnalysisData data;
            ReportTitles titles;
            take_analysis(first_, data, titles);
            out.write(analysis_chart(data, titles, views_));
            return;
        }
        out.write(distribution_chart(distribution_, "Sustainable growth rates"));
    }

  private:
    WhatIfOptions views_;
    GrowthDistribution distribution_;
    std::string first_;
};

}  // namespace

std::unique_ptr<BatchWriter> make_svg_writer(const BatchWriterSettings& settings) {
    return std::make_unique<SvgWriter>(settings);
}

}  // namespace merivs
