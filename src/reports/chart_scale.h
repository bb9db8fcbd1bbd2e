#pragma once

#include <vector>

namespace merivs {

// A chart's axis: figures from `low` to `high` drawn from `from` to `to`
// (user units; `to` may be below `from`, as a vertical axis runs up), with
// ticks at a round step.
struct ChartScale {
    double low = 0;
    double high = 1;
    double from = 0;
    double to = 1;
    double step = 1;

    double at(double value) const { return from + (value - low) / (high - low) * (to - from); }
    std::vector<double> ticks() const;
};

// The axis that holds `low` .. `high` (in either order, widened where they
// are equal), stretched to whole steps of 1, 2 or 5 times a power of ten,
// with about `ticks` of them.
ChartScale round_scale(double low, double high, double from, double to, int ticks = 5);

}  // namespace merivs
