#pragma once

#include <string_view>

namespace merivs {

class Console;
struct UserColors;

// Whether the command tail asks for the framed title area: "M" in either
// case after any leading blanks, nothing after it.
bool wants_title_panel(std::string_view command_tail);

// The home screen from nothing: the title area, the menu panel and the
// highlight bar on `menu_row`. Leaves the user pair set.
void draw_main_screen(Console& console, const UserColors& colors, int menu_row,
                      std::string_view command_tail);

}  // namespace merivs
