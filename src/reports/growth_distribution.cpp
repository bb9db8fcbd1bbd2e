/*
 * Keeps a histogram over the bit patterns of floats: a rate's bits become an integer that sorts as
 * the float does, and its top 20 bits pick the counter. Quantiles and bins walk the counters in
 * ascending order and turn a counter's index back into a figure by the reverse mapping.
 */
#include "reports/growth_distribution.h"

#include <algorithm>
#include <cmath>

#include "toolkit/float_chars.h"

namespace merivs {

namespace {

constexpr int kBinBits = 20;
constexpr int kFloatsPerBinBits = 32 - kBinBits;

// Ordered as the floats are: negative figures below positive ones.
std::uint32_t order_key(float value) {
    // Complementing a negative reverses its order, since a larger magnitude must sort lower: -1
    // becomes 0x407FFFFF, and 1 becomes 0xBF800000.
    const auto bits = float_chars::bits_of(value);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

float from_key(std::uint32_t key) {
    const std::uint32_t bits = (key & 0x80000000u) != 0 ? key & 0x7FFFFFFFu : ~key;
    return float_chars::float_of(bits);
}

// The middle of a bin's finite floats.
double bin_middle(std::size_t bin) {
    const auto first = static_cast<std::uint32_t>(bin << kFloatsPerBinBits);
    const std::uint32_t last = first | ((1u << kFloatsPerBinBits) - 1);
    double low = from_key(first);
    double high = from_key(last);
    // The bins at the ends of the range also hold infinities and NaNs.
    if (!std::isfinite(low)) low = -3.4028234663852886e38;
    if (!std::isfinite(high)) high = 3.4028234663852886e38;
    return (low + high) / 2;
}

}  // namespace

GrowthDistribution::GrowthDistribution() : counts_(std::size_t{1} << kBinBits, 0) {}

void GrowthDistribution::clear() {
    std::fill(counts_.begin(), counts_.end(), 0);
    count_ = 0;
    failures_ = 0;
    smallest_ = 0.0f;
    largest_ = 0.0f;
}

void GrowthDistribution::add(float growth) {
    ++counts_[order_key(growth) >> kFloatsPerBinBits];
    // The first rate must set both ends, as the 0 they start from is not a rate.
    if (count_ == 0 || growth < smallest_) smallest_ = growth;
    if (count_ == 0 || growth > largest_) largest_ = growth;
    ++count_;
}

double GrowthDistribution::quantile(double fraction) const {
    // Four rates and a fraction of 0.5 give rank 1, the second smallest. With no rates the
    // unsigned count_ - 1 would wrap around.
    const auto rank = static_cast<std::uint64_t>(
        std::floor(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(count_ - 1)));
    std::uint64_t below = 0;
    for (std::size_t bin = 0; bin < counts_.size(); ++bin) {
        below += counts_[bin];
        // The first bin whose running count passes the rank holds the figure. The clamp makes a
        // lone rate come back exactly.
        if (below > rank) return std::clamp(bin_middle(bin), double{smallest_}, double{largest_});
    }
    return largest_;
}

std::vector<GrowthDistribution::Bin> GrowthDistribution::bins() const {
    std::vector<Bin> bins;
    for (std::size_t bin = 0; bin < counts_.size(); ++bin)
        if (counts_[bin] != 0)
            bins.push_back(
                {std::clamp(bin_middle(bin), double{smallest_}, double{largest_}), counts_[bin]});
    return bins;
}

}  // namespace merivs
