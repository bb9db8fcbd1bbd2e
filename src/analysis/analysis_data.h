#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace merivs {

// "A" for category 1 up to "J" for category 10.
char category_letter(int category);

// One debt category: its number, 1 for A up to 10 for J, and its letter.
struct Category {
    int number = 0;
    char letter = 0;

    // Where the category lives in every per-category table.
    std::size_t index() const { return static_cast<std::size_t>(number); }
};

// Categories first .. last in order, each with its letter; empty when last < first.
class CategoryRange {
  public:
    class Iterator {
      public:
        explicit Iterator(int number) : number_(number) {}
        Category operator*() const { return {number_, category_letter(number_)}; }
        Iterator& operator++() {
            ++number_;
            return *this;
        }
        bool operator==(const Iterator&) const = default;

      private:
        int number_;
    };

    CategoryRange(int first, int last) : first_(first), end_(std::max(first, last + 1)) {}

    Iterator begin() const { return Iterator(first_); }
    Iterator end() const { return Iterator(end_); }
    // The same categories but the first.
    CategoryRange without_first() const { return {std::min(first_ + 1, end_), end_ - 1}; }

  private:
    int first_;
    int end_;
};

// Categories 1 .. last.
inline CategoryRange categories_up_to(int last) {
    return {1, last};
}

// The analysis in progress: the figures typed in data entry and the results
// the growth calculation derives from them. Category i lives at index i of
// every per-category table (index 0 is never used).
struct AnalysisData {
    static constexpr int kInitialTableBound = 20;

    // Every figure 0, tables with indices 0..20.
    AnalysisData();

    // The count as typed; it may hold a fraction, which each use rounds in its own way.
    float category_count() const { return category_count_; }
    // Stores the count and re-creates the five tables, all zero, with indices
    // 0..category_limit. The scalar fields are kept. Category 1 always has its
    // entries, since the reports show it even for a count below 1.
    void set_category_count(float count);

    // The categories in use, 1 .. category_limit.
    CategoryRange categories() const;

    float equity = 0.0f;
    float tax_rate = 0.0f;
    float dividends = 0.0f;
    float earnings_after_dividends = 0.0f;
    float beginning_assets = 0.0f;
    float ebit = 0.0f;

    std::vector<float> debt;
    std::vector<float> interest_rate;

    float eoa = 0.0f;
    float total_debt = 0.0f;
    float total_debt_to_equity = 0.0f;
    float leverage_sum = 0.0f;
    float retention_ratio = 0.0f;
    float growth_rate = 0.0f;

    std::vector<float> debt_to_equity;
    std::vector<float> spread;
    std::vector<float> leverage_term;

  private:
    void recreate_tables(int bound);

    float category_count_ = 0.0f;
};

// Back to the start-up state: every figure 0, tables with indices 0..20.
void init_analysis_data(AnalysisData& data);
// category_count rounded to a whole number, halves to the even one.
int category_limit(const AnalysisData& data);

inline CategoryRange AnalysisData::categories() const {
    return categories_up_to(category_limit(*this));
}

}  // namespace merivs
