/*
 * Finds the command for a key pressed at the main menu. The commands act on the app and return an
 * outcome; the arrow commands only work out the new row, leaving the caller to move the bar.
 */
#include "shell/menu_keys.h"

#include <array>

#include "shell/app.h"
#include "shell/colors.h"
#include "shell/menu.h"
#include "toolkit/keys.h"

namespace merivs {

namespace {

// The row one step up (-1) or down (+1): round the ends, over the divider.
int stepped_row(int row, int step) {
    row += step;
    if (row > menu::kLastRow) row = menu::kFirstRow;
    if (row < menu::kFirstRow) row = menu::kLastRow;
    // The divider is row 12: down from 11 lands on 13, and up from 13 lands on 11. Up from 3 has
    // already gone round to 13.
    if (row == menu::kDividerRow) row = step > 0 ? menu::kLastRow : menu::kDividerRow - 1;
    return row;
}

MenuOutcome bar_up(App& app) {
    return MenuOutcome::move_bar_to(stepped_row(app.menu_row, -1));
}

MenuOutcome bar_down(App& app) {
    return MenuOutcome::move_bar_to(stepped_row(app.menu_row, +1));
}

MenuOutcome reset_colors(App& app) {
    prepare_color_reset(app.colors);
    cycle_colors(app.console, app.colors, app.settings_path);
    return MenuOutcome::stay();
}

// MenuKey holds a reference to its key, so these strings must last as long as the table.
const std::string kResetKey = "R";
const std::string kExitKey = "X";

constexpr auto kMenuKeys = std::to_array<MenuKey>({
    {keys::kUp, bar_up, false},
    {keys::kDown, bar_down, false},
    {keys::kEnter, run_menu_entry, true},
    {kResetKey, reset_colors, true},
    // Leaving may ask first, over the main screen.
    {kExitKey, leave_program, true},
    {keys::kEscape, back_to_market, false},
});

}  // namespace

const MenuKey* find_menu_key(std::string_view key) {
    const std::string text = keys::is_extended(key) ? std::string(key) : keys::upper(key);
    for (const MenuKey& binding : kMenuKeys)
        if (binding.key == text) return &binding;
    return nullptr;
}

}  // namespace merivs
