/*
 * Shows how the growth rates gathered from the list are spread: a few lines of text, then twelve
 * bars with their counts, until a key is pressed. The same distribution feeds both parts, and an
 * empty one gets only its first line and no bars. The bars are scaled to the tallest of them, so
 * their lengths compare within one screen but not between two.
 */
#include "shell/market_summary.h"

#include <algorithm>
#include <cstdint>

#include "reports/chart_scale.h"
#include "reports/distribution_summary.h"
#include "reports/growth_distribution.h"
#include "reports/svg_document.h"
#include "shell/market_layout.h"
#include "toolkit/console.h"
#include "toolkit/panel.h"
#include "toolkit/user_colors.h"

namespace merivs {

namespace {

constexpr int kFirstLineRow = 3;
// The text takes rows 3 to 5 at most and row 6 stays blank. The bars fill rows 7 to 18, which
// leaves row 19 for the note on rates not drawn, just above the divider.
constexpr int kFirstBarRow = 7;
constexpr int kBars = 12;
constexpr int kLabelWidth = 21;
constexpr int kBarCol = market::kTextCol + kLabelWidth + 1;
// The bars start at column 25, so the longest ends at 64, and 12 cells of the interior remain for
// the count after its blank.
constexpr int kLongestBar = 40;
constexpr unsigned char kFullBlock = 219;
constexpr unsigned char kHalfBlock = 221;

// Widens only: a longer text comes back whole, and put_cut shortens it.
std::string padded(std::string text, std::size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

}  // namespace

std::vector<std::string> growth_summary_lines(const GrowthDistribution& distribution) {
    const DistributionSummary summary = summarize_distribution(distribution);
    std::vector<std::string> lines{summary.counted};
    if (distribution.count() == 0) return lines;
    lines.push_back("median " + summary.median + ", quartiles " + summary.lower_quartile + " and " +
                    summary.upper_quartile);
    lines.push_back("smallest " + summary.smallest + ", largest " + summary.largest);
    return lines;
}

void show_growth_summary(Console& console, const UserColors& colors,
                         const GrowthDistribution& distribution) {
    console.set_color(colors.pair());
    console.clear_screen();
    console.locate(market::kTitleRow, 1);
    console.put_text("GROWTH RATES OF THE ROWS LISTED");
    draw_user_panel(console, colors, market::kPanel);
    console.set_color(kPanelFace);
    const std::vector<std::string> lines = growth_summary_lines(distribution);
    for (std::size_t i = 0; i < lines.size(); ++i)
        market::put_cut(console, kFirstLineRow + static_cast<int>(i), market::kTextCol, lines[i],
                        market::kTextWidth);
    if (distribution.count() != 0) {
        const DistributionSummary summary = summarize_distribution(distribution);
        const ChartScale scale = round_scale(summary.bars_low, summary.bars_high, 0, 1, kBars);
        const DistributionBars binned = distribution_bars(distribution, scale, kBars);
        const std::vector<std::uint64_t>& bars = binned.counts;
        const double width = binned.width;
        // At least 1, because the bars can all be zero when no rate falls within the scale, and
        // the counts are divided by this.
        const std::uint64_t tallest =
            std::max<std::uint64_t>(*std::max_element(bars.begin(), bars.end()), 1);
        for (int i = 0; i < kBars; ++i) {
            const int row = kFirstBarRow + i;
            // Becomes a length in half cells, 80 for the tallest, rounded to the nearest. With a
            // tallest of 30, a count of 7 gives (560 + 15) / 30 = 19: nine full blocks and a half
            // one. A count of 1 beside 1000 would round to 0 and is raised to 1.
            const std::uint64_t count = bars[static_cast<std::size_t>(i)];
            const double from = scale.low + width * i;
            market::put_cut(
                console, row, market::kTextCol,
                padded(chart_figure(from) + " to " + chart_figure(from + width), kLabelWidth),
                kLabelWidth);
            // Half cells: a bar of any count shows at least half a block.
            const auto halves = static_cast<int>(
                count == 0 ? 0
                           : std::max<std::uint64_t>(
                                 1, (count * 2 * kLongestBar + tallest / 2) / tallest));
            std::string bar(static_cast<std::size_t>(halves / 2), static_cast<char>(kFullBlock));
            if (halves % 2 != 0) bar += static_cast<char>(kHalfBlock);
            console.locate(row, kBarCol);
            console.put_text(bar);
            // Without a bar the blank is left out too, so a zero stands where the bar would have
            // started.
            console.put_text((bar.empty() ? "" : " ") + grouped_count(count));
        }
        if (const std::string undrawn = undrawn_rates(binned, scale); !undrawn.empty())
            market::put_cut(console, kFirstBarRow + kBars, market::kTextCol, undrawn,
                            market::kTextWidth);
    }
    // Set for the prompt, and left so for the caller.
    console.set_color(colors.pair());
    console.locate(market::kKeyRow, 1);
    console.put_text("Any key returns to the list");
    console.wait_key();
}

}  // namespace merivs
