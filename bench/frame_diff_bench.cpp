/*
 * Measures the time and output size of FrameRenderer::render for a bar moving between two rows and
 * for a full repaint, each in 16-colour and true-colour mode. Both benchmarks draw their screens
 * through a console on null devices before timing starts. The move alternates between the two
 * screens, so each frame differs from the last, while the redraw invalidates the renderer before
 * every frame.
 */
#include <benchmark/benchmark.h>

#include "platform/frame_renderer.h"
#include "shell/main_screen.h"
#include "shell/menu.h"
#include "support/null_devices.h"
#include "toolkit/console.h"
#include "toolkit/devices.h"
#include "toolkit/highlight_bar.h"
#include "toolkit/user_colors.h"

namespace merivs {
namespace {

// The main screen in the default colours with the bar on row 3, and the
// same screen after one press of the down arrow.
struct MenuScreens {
    Screen bar_on_row_3;
    Screen bar_on_row_4;
};

MenuScreens menu_screens() {
    testing::NullKeys keys;
    testing::NullDisplay display;
    testing::NullPrinter printer;
    testing::NullFiles files;
    Console console(keys, display, printer, files);
    const UserColors colors{UserColors::kDefaultFg, UserColors::kDefaultBg};
    draw_main_screen(console, colors, 3, "");
    MenuScreens screens;
    // This must be copied before the next calls, which go on drawing on the same console.
    screens.bar_on_row_3 = console.screen();
    // Row 3 returns to the panel face before row 4 is lit, so the second screen also shows just
    // one bar.
    highlight_run(console, menu::bar_run(3), colors.pair(), kPanelFace);
    highlight_run(console, menu::bar_run(4), colors.pair(), kHighlightBar);
    screens.bar_on_row_4 = console.screen();
    return screens;
}

ColorMode mode_of(const benchmark::State& state) {
    return state.range(0) == 0 ? ColorMode::kPalette16 : ColorMode::kTrueColor;
}

void BM_MenuMove(benchmark::State& state) {
    const MenuScreens screens = menu_screens();
    FrameRenderer renderer(mode_of(state));
    // Gives the renderer a previous frame outside the timed loop, so the first timed frame is
    // already a move from row 3 to row 4.
    renderer.render(screens.bar_on_row_3, 1, 1, false);
    bool down = true;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string out =
            renderer.render(down ? screens.bar_on_row_4 : screens.bar_on_row_3, 1, 1, false);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
        down = !down;
    }
    // This is the size of the last frame rendered, not a sum or an average.
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MenuMove)->Arg(0)->Arg(1)->ArgName("truecolor");

void BM_FullRedraw(benchmark::State& state) {
    const MenuScreens screens = menu_screens();
    FrameRenderer renderer(mode_of(state));
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Needed in every iteration because the screen never changes; otherwise later frames would
        // be compared with an identical one.
        renderer.invalidate();
        const std::string out = renderer.render(screens.bar_on_row_3, 1, 1, false);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullRedraw)->Arg(0)->Arg(1)->ArgName("truecolor");

}  // namespace
}  // namespace merivs
