#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "batch/batch_run.h"

namespace {

using namespace merivs;

constexpr const char* kThreeCategories =
    "company_name = Example Manufacturing Co.\nsubtitle = Fiscal year 2026\n"
    "equity = 1000\ntax_rate = 0.34\ndividends = 40\nearnings_after_dividends = 60\n"
    "beginning_assets = 1000\nebit = 150\ndebt = 100, 200, 300\n"
    "interest_rate = 0.05, 0.06, 0.07\n";

// One analysis read, computed and written in each format, from memory.
void BM_BatchOneFile(benchmark::State& state, const char* format, bool explain) {
    std::vector<std::string> args{"--format", format};
    if (explain) args.emplace_back("--explain");
    args.emplace_back("firm.txt");
    const InputReader reader = [](const std::string&) { return FileBytes{kThreeCategories, 0}; };
    for (auto _ : state) benchmark::DoNotOptimize(run_batch(args, reader));
}

BENCHMARK_CAPTURE(BM_BatchOneFile, listing, "listing", false);
BENCHMARK_CAPTURE(BM_BatchOneFile, listing_explained, "listing", true);
BENCHMARK_CAPTURE(BM_BatchOneFile, disk, "disk", false);
BENCHMARK_CAPTURE(BM_BatchOneFile, json, "json", false);
BENCHMARK_CAPTURE(BM_BatchOneFile, csv, "csv", false);

}  // namespace
