#pragma once

#include <cstdint>

#include "toolkit/color_pair.h"

namespace merivs {

class Console;
struct UserColors;

// Where a panel stands. The frame covers columns left_col .. left_col + span + 2
// and rows top_row .. bottom_row; the divider is on bottom_row - 2.
struct PanelBox {
    int left_col = 0;
    int span = 0;
    int top_row = 0;
    int bottom_row = 0;
};

// The colours of a panel. The shadow glyphs are shadow_fg on normal.bg.
struct PanelColors {
    ColorPair normal;
    std::int16_t shadow_fg = 0;
    std::int16_t panel_bg = 0;
};

// A framed panel with a divider two rows above its bottom edge and a solid
// shadow one column right and one row below; frame, divider and interior in
// normal.fg on panel_bg. Leaves the normal pair set and the cursor just after
// the divider's last glyph.
void draw_panel(Console& console, const PanelBox& box, const PanelColors& colors);

// Every panel of the program: the user pair as normal colours, black
// shadows, a light grey face.
void draw_user_panel(Console& console, const UserColors& colors, const PanelBox& box);

}  // namespace merivs
