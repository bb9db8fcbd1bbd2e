#pragma once

namespace merivs {

class Console;

// A framed panel with a divider two rows above its bottom edge and a solid
// shadow one column right and one row below. `spare_color` is accepted and
// never read. Leaves normal_fg on normal_bg set and the cursor just after
// the divider's last glyph.
void draw_panel(Console& console, int left_col, int span, int top_row, int bottom_row,
                int normal_fg, int normal_bg, int shadow_fg, int spare_color, int panel_bg);

// Every panel of the program: the user pair as normal colours, black
// shadows, a light grey face.
struct UserColors;
void draw_user_panel(Console& console, const UserColors& colors, int left_col, int span,
                     int top_row, int bottom_row);

}  // namespace merivs
