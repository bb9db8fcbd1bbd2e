#include "shell/colors.h"

#include <string_view>

#include "shell/color_file.h"
#include "toolkit/console.h"
#include "toolkit/failure.h"
#include "toolkit/notice_panel.h"

namespace merivs {

void load_colors(Console& console, UserColors& colors, const std::string& path) {
    try {
        colors = color_file::read(console.files(), path);
    } catch (const Failure& failure) {
        // A missing file counts as an empty one: the default pair, below.
        // One that is there but cannot be read keeps its pair for a later
        // run; this run has the default pair.
        if (failure.what() != std::string_view(failure::kFileNotFound)) {
            colors = UserColors{UserColors::kDefaultFg, UserColors::kDefaultBg};
            console.set_color(colors.pair());
            return;
        }
        colors = UserColors{};
    }
    // Nothing is written at start-up, so that a run that changes no colour
    // leaves no file behind; the repaired pair is saved with the first change.
    if (colors.user_fg == colors.user_bg || !Console::accepts_color(colors.user_fg, colors.user_bg))
        colors = UserColors{UserColors::kDefaultFg, UserColors::kDefaultBg};
    console.set_color(colors.pair());
}

void cycle_colors(Console& console, UserColors& colors, const std::string& path) {
    colors.user_fg = static_cast<std::int16_t>(colors.user_fg + 1);
    colors.user_bg = static_cast<std::int16_t>(colors.user_bg + 3);
    if (colors.user_fg > 15) colors.user_fg = 0;
    if (colors.user_bg > 15) colors.user_bg = 0;
    console.set_color(colors.pair());
    try {
        color_file::write(console.files(), path, colors);
    } catch (const Failure& failure) {
        show_notice_panel(console, colors, failure.what(), "COLORS");
    }
}

}  // namespace merivs
