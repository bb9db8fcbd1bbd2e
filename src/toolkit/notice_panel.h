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

}  // namespace merivs
