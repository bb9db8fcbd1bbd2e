#pragma once

#include <string_view>

namespace merivs {

class Console;
struct UserColors;

// Tells the user why an action could not be done: a small panel with the
// message, "Press any key to continue" and `footer` (the action's name) on
// its footer line; waits for one key and leaves the user pair set.
void show_notice_panel(Console& console, const UserColors& colors, std::string_view message,
                       std::string_view footer);

// The same panel with `prompt` in place of "Press any key to continue",
// drawn without waiting: the caller reads the keys the prompt offers.
void draw_notice_panel(Console& console, const UserColors& colors, std::string_view message,
                       std::string_view prompt, std::string_view footer);

// The frame every notice panel is drawn in: the screen cleared, a panel from
// row 2 to `bottom_row` as wide as `wanted` columns within 35 to 72, and
// `footer` on its footer line. Leaves the panel's text colours set and the
// cursor where its first line of text goes; returns the width drawn.
int draw_notice_frame(Console& console, const UserColors& colors, int wanted, int bottom_row,
                      std::string_view footer);

}  // namespace merivs
