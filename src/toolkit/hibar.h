#pragma once

namespace merivs {

class Console;

// Mouse pointer requests. There is no mouse driver here; the calls stay,
// always paired around a piece of output, and change nothing.
inline void MON() {}
inline void MOFF() {}

// Re-colours columns left_col..left_col+span of `row` in bar_fg on bar_bg,
// keeping their characters; leaves normal_fg on normal_bg set.
void HIBAR(Console& console, int left_col, int row, int span, int normal_fg, int normal_bg,
           int bar_fg, int bar_bg);

}  // namespace merivs
