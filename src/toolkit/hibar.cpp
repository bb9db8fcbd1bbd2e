/*
 * Repaints cells by reading each character and printing it back, relying on put_text to advance
 * the cursor after one locate.
 */
#include "toolkit/hibar.h"

#include "toolkit/console.h"

namespace merivs {

void HIBAR(Console& console, int left_col, int row, int span, int normal_fg, int normal_bg,
           int bar_fg, int bar_bg) {
    MOFF();
    console.locate(row, left_col);
    console.set_color(bar_fg, bar_bg);
    const int last_col = left_col + span;
    // Both ends are included: left_col 5 with span 3 repaints four cells.
    for (int col = left_col; col <= last_col; ++col) {
        const char ch = static_cast<char>(console.char_at(row, col));
        console.put_text({&ch, 1});
    }
    console.set_color(normal_fg, normal_bg);
    MON();
}

}  // namespace merivs
