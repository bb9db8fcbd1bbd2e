/*
 * Widens a range to whole multiples of a round step, then finds the ticks by counting those
 * multiples.
 */
#include "reports/chart_scale.h"

#include <algorithm>
#include <cmath>

namespace merivs {

std::vector<double> ChartScale::ticks() const {
    std::vector<double> ticks;
    // The small allowance keeps a quotient just above a whole number from losing the first tick.
    const double first = std::ceil(low / step - 1e-9);
    for (double k = first; k * step <= high + step * 1e-9 && ticks.size() < 64; k += 1)
        ticks.push_back(k * step == 0 ? 0.0 : k * step);
    return ticks;
}

ChartScale round_scale(double low, double high, double from, double to, int ticks) {
    if (low > high) std::swap(low, high);
    if (!(high - low > 0) || !std::isfinite(high - low)) {
        const double pad = std::max(std::fabs(low) * 0.01, 1e-6);
        low -= pad;
        high += pad;
    }
    const double raw = (high - low) / std::max(ticks, 1);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    // For 3 to 47 with 5 ticks, raw is 8.8 and power 1, so 1, 2 and 5 fall short and 10 is taken;
    // the axis becomes 0 to 50.
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * power;
        if (step >= raw) break;
    }
    ChartScale scale;
    scale.low = std::floor(low / step) * step;
    scale.high = std::ceil(high / step) * step;
    if (scale.high <= scale.low) scale.high = scale.low + step;
    scale.from = from;
    scale.to = to;
    scale.step = step;
    return scale;
}

}  // namespace merivs
