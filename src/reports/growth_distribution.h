#pragma once

#include <cstdint>
#include <vector>

namespace merivs {

// The growth rates of many analyses, gathered in a fixed room whatever
// their number: a count for each bin of 4096 floats in a row (the floats
// ordered by value, so a bin holds the figures of one sign and binary
// exponent that agree in their first 11 fraction bits), 2^20 bins in all,
// and the smallest and largest figure exactly. A quantile is then the
// middle of the bin that holds it, within 1 part in 4096 of its size.
class GrowthDistribution {
  public:
    GrowthDistribution();

    // A finite growth rate.
    void add(float growth);
    // An analysis with no growth rate (refused, or overflowing).
    void add_failure() { ++failures_; }
    // Empty again, keeping its room.
    void clear();

    std::uint64_t count() const { return count_; }
    std::uint64_t failures() const { return failures_; }
    float smallest() const { return smallest_; }
    float largest() const { return largest_; }

    // The figure of rank floor(fraction x (count - 1)) among the rates in
    // ascending order (0 the smallest, 0.5 the median), as the middle of
    // its bin, kept within smallest .. largest. There is at least one rate.
    double quantile(double fraction) const;

    // Every bin that holds rates, ascending: the middle of the bin and its count.
    struct Bin {
        double middle;
        std::uint64_t count;
    };
    std::vector<Bin> bins() const;

  private:
    std::vector<std::uint64_t> counts_;
    std::uint64_t count_ = 0;
    std::uint64_t failures_ = 0;
    float smallest_ = 0.0f;
    float largest_ = 0.0f;
};

}  // namespace merivs
