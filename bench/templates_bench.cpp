#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "support/null_devices.h"
#include "toolkit/console.h"
#include "toolkit/devices.h"
#include "toolkit/figure_format.h"
#include "toolkit/figure_reply.h"
#include "toolkit/read_figure.h"

namespace {

using namespace merivs;

void BM_FormatFigure(benchmark::State& state, std::string_view picture, float figure) {
    for (auto _ : state) benchmark::DoNotOptimize(format_figure(picture, figure));
}

// A fitting amount, a small rate, a ratio shown in full and one in exponential
// form, and the widest exact expansions (tiny and huge magnitudes).
BENCHMARK_CAPTURE(BM_FormatFigure, amount, templates::kAmount, 1234567.875f);
BENCHMARK_CAPTURE(BM_FormatFigure, rate, templates::kRate, 0.08f);
BENCHMARK_CAPTURE(BM_FormatFigure, ratio_in_full, templates::kRatio, 123456.7f);
BENCHMARK_CAPTURE(BM_FormatFigure, amount_exponential, templates::kAmount, 1.0e17f);
BENCHMARK_CAPTURE(BM_FormatFigure, result_tiny, templates::kResult, 1.0e-45f);
BENCHMARK_CAPTURE(BM_FormatFigure, amount_largest, templates::kAmount, 3.4e38f);

void BM_ParseFigureReply(benchmark::State& state, std::string_view reply) {
    for (auto _ : state) benchmark::DoNotOptimize(parse_figure_reply(reply));
}

BENCHMARK_CAPTURE(BM_ParseFigureReply, whole, std::string_view("1500"));
BENCHMARK_CAPTURE(BM_ParseFigureReply, fraction, std::string_view("  0.0725"));
BENCHMARK_CAPTURE(BM_ParseFigureReply, exponent, std::string_view("1 234.5e-3"));
BENCHMARK_CAPTURE(BM_ParseFigureReply, hex, std::string_view("&HFFFF"));
BENCHMARK_CAPTURE(BM_ParseFigureReply, refused, std::string_view("1,000"));

}  // namespace

namespace {

// Keys for one reply, typed again for every iteration.
class ReplyKeys : public merivs::KeySource {
  public:
    explicit ReplyKeys(std::string_view reply) : reply_(reply) {}
    std::string poll_key() override { return {}; }
    std::string wait_key() override {
        if (next_ == reply_.size()) {
            next_ = 0;
            return "\r";
        }
        return std::string(1, reply_[next_++]);
    }
    void discard_pending() override {}

  private:
    std::string_view reply_;
    std::size_t next_ = 0;
};

// A reply typed key by key at a data entry question: line editing, echo,
// parsing and the line break.
void BM_ReadFigure(benchmark::State& state, std::string_view reply) {
    ReplyKeys keys(reply);
    merivs::testing::NullDisplay display;
    merivs::testing::NullPrinter printer;
    merivs::testing::NullFiles files;
    merivs::Console console(keys, display, printer, files);
    for (auto _ : state) {
        console.locate(5, 61);
        benchmark::DoNotOptimize(merivs::read_figure(console));
    }
}

BENCHMARK_CAPTURE(BM_ReadFigure, amount, std::string_view("1000000"));
BENCHMARK_CAPTURE(BM_ReadFigure, rate, std::string_view("0.0725"));

}  // namespace
