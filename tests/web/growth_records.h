#pragma once

// The growth calculation over a fixed set of records and products, written
// out bit by bit and reduced to one digest. The native tests and the browser
// edition's build (under Node.js) both compute it and must both reach
// kGrowthDigest: the same bits on both.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/figure_fields.h"
#include "analysis/growth.h"
#include "analysis/growth_breakdown.h"
#include "analysis/growth_product.h"

namespace merivs::growth_records {

// Found by the native build, whose extended product equals x86's long double.
inline constexpr std::uint64_t kGrowthDigest = 0xd7f40b63f6251bb3ull;
inline constexpr int kRandomRecords = 5000;
inline constexpr int kRandomProducts = 20000;

// splitmix64: the same sequence everywhere, as the standard distributions are not.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

    // Any finite float, subnormals included.
    float any_float() {
        for (;;) {
            const auto bits = static_cast<std::uint32_t>(next());
            float f = 0.0f;
            std::memcpy(&f, &bits, sizeof f);
            if (f - f == 0.0f) return f;
        }
    }
    // Mostly figures of the usual sizes, now and then a zero, a negative
    // zero or any float at all.
    float figure(int low_exponent, int high_exponent) {
        switch (below(16)) {
            case 0:
                return 0.0f;
            case 1:
                return -0.0f;
            case 2:
                return any_float();
            default: {
                const auto significand = static_cast<float>(next() >> 40);  // 24 bits
                const int exponent = low_exponent + below(high_exponent - low_exponent + 1);
                const float value = std::ldexp(significand, exponent - 24);
                return below(8) == 0 ? -value : value;
            }
        }
    }

  private:
    std::uint64_t state_;
};

inline AnalysisData record(float count, std::initializer_list<float> debts,
                           std::initializer_list<float> rates, float equity, float tax_rate,
                           float dividends, float earnings_after_dividends, float beginning_assets,
                           float ebit) {
    AnalysisData data;
    data.set_category_count(count);
    std::size_t i = 1;
    for (float d : debts) data.debt[i++] = d;
    i = 1;
    for (float r : rates) data.interest_rate[i++] = r;
    data.equity = equity;
    data.tax_rate = tax_rate;
    data.dividends = dividends;
    data.earnings_after_dividends = earnings_after_dividends;
    data.beginning_assets = beginning_assets;
    data.ebit = ebit;
    return data;
}

// The growth tests' cases, then random records.
inline std::vector<AnalysisData> records() {
    std::vector<AnalysisData> all = {
        record(3, {100, 200, 300}, {0.05f, 0.06f, 0.07f}, 1000, 0.34f, 40, 60, 1000, 150),
        record(1, {0}, {0}, 1, 0.07f, 3, 1, 1000, 150),
        record(1, {0}, {0}, 1, 1.0f - 1e9f, 1e-30f, 3e8f, 1, 1e-20f),
        record(2, {100, 250}, {0, 0}, 0, 0.3f, 0, 0, 0, 5),
        record(2, {100, 250}, {0, 0}, -0.0f, 0.3f, -0.0f, 0, -0.0f, 5),
        record(1, {420}, {0.04f}, 1000, 0, 1, 2, 1000, 80),
        record(2.5f, {1, 2, 4, 8}, {0, 0, 0, 0}, 1, 0, 0, 0, 0, 0),
        record(3.5f, {1, 2, 4, 8}, {0, 0, 0, 0}, 1, 0, 0, 0, 0, 0),
        record(1.4f, {1, 2}, {0, 0}, 1, 0, 0, 0, 0, 0),
        record(1, {0}, {0}, 1, -5, 1, 2, 1000, 100),
        record(1, {1e8f}, {0}, 0, 0, 0, 1e8f, 0, 1e8f),
        record(2, {-3e38f, -3e38f}, {0, 0}, 1, 0, 1, 0, 1, 0),
        record(1, {1e9f}, {-3e38f}, 1, 0, 1, 0, 1, 0),
    };
    Random random(20261224);
    for (int n = 0; n < kRandomRecords; ++n) {
        AnalysisData data;
        const float count = static_cast<float>(1 + random.below(10)) +
                            (random.below(4) == 0 ? 0.5f : 0.0f) -
                            (random.below(8) == 0 ? 1.0f : 0.0f);
        data.set_category_count(count);
        for (const Category category : data.categories()) {
            data.debt[category.index()] = random.figure(0, 30);
            data.interest_rate[category.index()] = random.figure(-8, 0);
        }
        data.equity = random.figure(0, 30);
        data.tax_rate = random.figure(-6, 0);
        data.dividends = random.figure(0, 24);
        data.earnings_after_dividends = random.figure(0, 24);
        data.beginning_assets = random.figure(0, 30);
        data.ebit = random.figure(0, 26);
        all.push_back(std::move(data));
    }
    return all;
}

inline void append_bits(std::string& line, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char text[10];
    std::snprintf(text, sizeof text, " %08x", static_cast<unsigned>(bits));
    line += text;
}

inline void append_bits(std::string& line, std::optional<float> value) {
    if (value)
        append_bits(line, *value);
    else
        line += " -";
}

// Every figure of the figure table after the calculation, and the breakdown.
inline std::string record_line(const AnalysisData& input) {
    AnalysisData data = input;
    std::string line = compute_growth(data) == GrowthOutcome::kComputed ? "ok" : "overflow";
    for (const ScalarField& field : kScalarFields) append_bits(line, data.*field.member);
    for (const Category category : data.categories())
        for (const CategoryField& field : kCategoryFields)
            append_bits(line, (data.*field.table)[category.index()]);
    const GrowthBreakdown breakdown = break_down_growth(data);
    append_bits(line, breakdown.base_term);
    append_bits(line, breakdown.base_share);
    for (const GrowthBreakdown::Category& category : breakdown.categories) {
        append_bits(line, category.term);
        append_bits(line, category.share);
    }
    append_bits(line, breakdown.textbook_retention);
    append_bits(line, breakdown.textbook_growth_rate);
    append_bits(line, breakdown.growth_ratio);
    return line;
}

// The products that round twice on the way, then random ones of every size.
inline std::vector<std::string> product_lines() {
    std::vector<std::string> lines;
    const auto add = [&](float a, float b, float c) {
        std::string line = "product";
        for (float value : {a, b, c, extended_product(a, b, c)}) append_bits(line, value);
        lines.push_back(std::move(line));
    };
    add(0x1.06d422p+0f, 0x1.6a4652p+0f, 0x1.c9cdfap+0f);
    add(0x1.ad3e86p+0f, 0x1.5796a2p+0f, 0x1.fefd8p+0f);
    add(0x1.2460a6p+0f, 0x1.9fd8bap+0f, 0x1.410558p+0f);
    add(0x1.03fb62p+0f, 0x1.298886p+0f, 0x1.742dbp+0f);
    add(0x1.952afep+0f, 0x1.50b2d6p+0f, 0x1.c0dabp+0f);
    Random random(15);
    for (int n = 0; n < kRandomProducts; ++n) {
        const float a = random.any_float();
        const float b = random.any_float();
        add(a, b, random.any_float());
    }
    return lines;
}

inline std::vector<std::string> all_lines() {
    std::vector<std::string> lines;
    for (const AnalysisData& data : records()) lines.push_back(record_line(data));
    for (std::string& line : product_lines()) lines.push_back(std::move(line));
    return lines;
}

// FNV-1a over the lines, each ended by a line feed.
inline std::uint64_t digest(const std::vector<std::string>& lines) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const std::string& line : lines) {
        for (char c : line + "\n") {
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001B3ull;
        }
    }
    return hash;
}

// A digest as sixteen hexadecimal digits, for a failure to show.
inline std::string digest_text(std::uint64_t digest) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

}  // namespace merivs::growth_records
