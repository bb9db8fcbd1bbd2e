/*
 * Reads each cell's character back and writes it again in the bar pair. The last column is
 * included: left_col 5 and span 3 recolour columns 5 to 8.
 */
#include "toolkit/highlight_bar.h"

#include "toolkit/console.h"

namespace merivs {

void highlight_run(Console& console, const RowRun& run, ColorPair normal, ColorPair bar) {
    console.locate(run.row, run.left_col);
    console.set_color(bar);
    const int last_col = run.left_col + run.span;
    for (int col = run.left_col; col <= last_col; ++col) {
        const char ch = static_cast<char>(console.char_at(run.row, col));
        console.put_text({&ch, 1});
    }
    console.set_color(normal);
}

}  // namespace merivs
