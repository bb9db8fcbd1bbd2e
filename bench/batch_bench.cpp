/*
 * Measures two batch costs from memory: a complete run_batch over one small analysis in each
 * output format, and read_csv_header on a very wide header line. OneText serves the input from a
 * constant and Discarded drops both output streams, so the runs read and write no real files.
 * Arguments, streams and the header are built before the timing loops, which keeps their cost out
 * of the results.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/csv_input.h"
#include "toolkit/byte_streams.h"

namespace {

using namespace merivs;

constexpr std::string_view kThreeCategories =
    "company_name = Example Manufacturing Co.\nsubtitle = Fiscal year 2026\n"
    "equity = 1000\ntax_rate = 0.34\ndividends = 40\nearnings_after_dividends = 60\n"
    "beginning_assets = 1000\nebit = 150\ndebt = 100, 200, 300\n"
    "interest_rate = 0.05, 0.06, 0.07\n";

// Every name opens the one text.
class OneText : public ByteInputs {
  public:
    std::unique_ptr<ByteInput> open(const std::string&) override {
        return std::make_unique<Input>();
    }

  private:
    class Input : public ByteInput {
      public:
        std::size_t read(char* buffer, std::size_t size) override {
            // At the end of the text pos_ equals its size, so count is 0, nothing is copied and
            // the read returns 0. The subtraction cannot wrap, since pos_ grows by at most what is
            // left. Each open starts a new Input at 0, so every pass sees the whole text.
            const std::size_t count = std::min(size, kThreeCategories.size() - pos_);
            std::copy_n(kThreeCategories.data() + pos_, count, buffer);
            pos_ += count;
            return count;
        }
        bool rereadable() const override { return true; }

      private:
        std::size_t pos_ = 0;
    };
};

class Discarded : public ByteOutput {
  public:
    void write(std::string_view bytes) override { benchmark::DoNotOptimize(bytes.data()); }
};

// One analysis read, checked, read again, computed and written in each
// format, from memory, on one thread.
void BM_BatchOneFile(benchmark::State& state, const char* format, bool explain) {
    std::vector<std::string> args{"--jobs", "1", "--format", format};
    if (explain) args.emplace_back("--explain");
    args.emplace_back("firm.txt");
    OneText files;
    Discarded out;
    Discarded err;
    for (auto _ : state) benchmark::DoNotOptimize(run_batch(args, files, out, err, ""));
}

// A table's header with a million columns of its own beside the inputs,
// its separator found from it: each name is looked up once.
void BM_TableHeaderOfAMillionColumns(benchmark::State& state) {
    std::string header =
        "equity,tax_rate,dividends,earnings_after_dividends,beginning_assets,ebit,debt_A,"
        "interest_rate_A";
    // With the eight input columns before them, own_0 to own_999999 make 1,000,008 names in one
    // line.
    for (int column = 0; column < 1'000'000; ++column) header += ",own_" + std::to_string(column);
    for (auto _ : state) benchmark::DoNotOptimize(read_csv_header(header, std::nullopt));
}
BENCHMARK(BM_TableHeaderOfAMillionColumns)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_BatchOneFile, listing, "listing", false);
BENCHMARK_CAPTURE(BM_BatchOneFile, listing_explained, "listing", true);
BENCHMARK_CAPTURE(BM_BatchOneFile, disk, "disk", false);
BENCHMARK_CAPTURE(BM_BatchOneFile, json, "json", false);
BENCHMARK_CAPTURE(BM_BatchOneFile, csv, "csv", false);

}  // namespace
