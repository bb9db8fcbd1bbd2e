/*
 * Times the market screen and its filter over a large generated table. One benchmark runs the
 * whole screen on scripted keys: TimedKeys stamps each request for a key, RenderingDisplay turns
 * every frame into bytes without a terminal, and the gaps between stamps become the counters. The
 * other drives MarketView directly, with no screen, to time filtering and clearing alone.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/frame_renderer.h"
#include "shell/market_screen.h"
#include "shell/market_table.h"
#include "shell/market_view.h"
#include "support/null_devices.h"
#include "toolkit/console.h"
#include "toolkit/keys.h"
#include "toolkit/user_colors.h"

namespace merivs {
namespace {

using Clock = std::chrono::steady_clock;

// Keys from a list, each handed over at the time it is asked for, which
// is when the screen before it is drawn and shown.
class TimedKeys : public KeySource {
  public:
    explicit TimedKeys(std::vector<std::string> keys) : keys_(std::move(keys)) {}
    std::string wait_key() override {
        // The stamp is taken before the key is handed over, so asked[i] - asked[i - 1] is the time
        // spent on keys_[i - 1]. Once the list runs out every call returns "x"; that extra request
        // is what gives the last listed key an end time.
        asked.push_back(Clock::now());
        return next_ < keys_.size() ? keys_[next_++] : "x";
    }
    std::string poll_key() override { return {}; }
    void discard_pending() override {}
    std::vector<Clock::time_point> asked;

  private:
    std::vector<std::string> keys_;
    std::size_t next_ = 0;
};

// Shows each frame as the terminal does: the changes, in bytes.
class RenderingDisplay : public Display {
  public:
    void present(const Screen& screen, int, int, bool) override {
        benchmark::DoNotOptimize(renderer_.render(screen, 1, 1, false));
    }

  private:
    // Kept from frame to frame, because changes can only be worked out against the frame shown
    // before.
    FrameRenderer renderer_{ColorMode::kPalette16};
};

// Builds the same rows on each call, so runs are comparable. The category count is set before the
// loop because debt and interest_rate are indexed from 1 up to it. The figures vary with i at
// different periods: for i = 1, ebit is 100 + 7919 % 1000 = 1019 and dividends are 41. Row numbers
// passed to add start at 2.
MarketTable generated_table(std::size_t rows) {
    MarketTable table({"generated.csv"});
    AnalysisData data;
    data.set_category_count(2);
    ReportTitles titles;
    for (std::size_t i = 0; i < rows; ++i) {
        data.equity = 1000;
        data.tax_rate = 0.34f;
        data.dividends = 40.0f + static_cast<float>(i % 37);
        data.earnings_after_dividends = 60;
        data.beginning_assets = 1600;
        data.ebit = 100.0f + static_cast<float>((i * 7919) % 1000);
        data.debt[1] = 100;
        data.debt[2] = 200;
        data.interest_rate[1] = 0.05f;
        data.interest_rate[2] = 0.06f + static_cast<float>(i % 11) / 100.0f;
        titles.company_name = "Company " + std::to_string(i);
        table.add(0, static_cast<int>(i) + 2, data, titles);
    }
    table.shrink_to_fit();
    return table;
}

double milliseconds(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

// A million rows: the first screen, a sort by growth, then keys that move
// the bar, a search and a filter with its median; each key's time is from
// the key to the screen after it shown.
void BM_MarketScreen(benchmark::State& state) {
    const auto rows = static_cast<std::size_t>(state.range(0));
    MarketTable table = generated_table(rows);
    std::vector<std::string> keys = {"s"};
    for (int i = 0; i < 40; ++i) keys.push_back(keys::kDown);
    for (int i = 0; i < 10; ++i) keys.push_back(keys::kPageDown);
    keys.push_back(keys::kEnd);
    keys.push_back(keys::kHome);
    keys.push_back(keys::kRight);
    keys.push_back(keys::kLeft);
    keys.push_back("/");
    // One string per character, so each typed letter and the closing Enter is timed as a key of
    // its own.
    for (const char c : std::string("company 99999\r")) keys.emplace_back(1, c);
    keys.push_back("f");
    for (const char c : std::string("> 0.2\r")) keys.emplace_back(1, c);
    keys.push_back("f");
    double first_screen = 0;
    double sort = 0;
    double slowest_key = 0;
    double median_key = 0;
    for (auto _ : state) {
        // Made anew in each iteration, so the key list starts over and asked holds the stamps of
        // this run only.
        TimedKeys timed(keys);
        RenderingDisplay display;
        testing::NullPrinter printer;
        testing::NullFiles files;
        Console console(timed, display, printer, files);
        const UserColors colors{UserColors::kDefaultFg, UserColors::kDefaultBg};
        const Clock::time_point start = Clock::now();
        run_market_screen(console, colors, table, [](std::size_t) {});
        first_screen = milliseconds(timed.asked[0] - start);
        sort = milliseconds(timed.asked[1] - timed.asked[0]);
        std::vector<double> key_times;
        // Starts at 2 because the gap ending at asked[1] belongs to "s", reported apart as the
        // sort.
        for (std::size_t i = 2; i < timed.asked.size(); ++i)
            key_times.push_back(milliseconds(timed.asked[i] - timed.asked[i - 1]));
        std::sort(key_times.begin(), key_times.end());
        slowest_key = key_times.back();
        // For an even number of times this is the upper of the two middle ones.
        median_key = key_times[key_times.size() / 2];
    }
    state.counters["first_screen_ms"] = first_screen;
    state.counters["sort_ms"] = sort;
    state.counters["key_median_ms"] = median_key;
    state.counters["key_slowest_ms"] = slowest_key;
    state.counters["figure_bytes_per_row"] =
        static_cast<double>(table.figure_bytes()) / static_cast<double>(rows);
    state.counters["text_bytes_per_row"] =
        static_cast<double>(table.text_bytes()) / static_cast<double>(rows);
}
BENCHMARK(BM_MarketScreen)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A filter on the growth rate, and its clearing, over a million rows sorted by it.
void BM_MarketFilterAndClear(benchmark::State& state) {
    // Static, so the million rows are built once even if the library calls this function again
    // while settling the iteration count.
    static const MarketTable table = generated_table(1'000'000);
    MarketView view(table);
    view.sort(1, false);
    const MarketCondition condition = *parse_market_condition(1, "> 0.2");
    for (auto _ : state) {
        view.filter(1, condition);
        // Undoes the filter so that the next iteration again starts from all rows; both steps are
        // in the measured time.
        view.clear_filter();
    }
}
BENCHMARK(BM_MarketFilterAndClear)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace merivs
