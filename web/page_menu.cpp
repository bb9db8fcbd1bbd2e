/*
 * Gathers the main menu's rows, labels and bar geometry from the menu's own table and hands them
 * to the page's script in one call.
 */
#include "page_menu.h"

#include <emscripten.h>

#include <array>
#include <cstddef>
#include <string>

#include "shell/menu.h"
#include "toolkit/color_pair.h"

// The shift by 2 turns a byte address into an index of 4-byte ints; Array.from copies them, since
// the caller's array dies on return.
EM_JS(void, merivs_page_set_menu,
      (const int* rows, const char* labels, int count, int label_col, int bar_left_col,
       int bar_span, int bar_fg, int bar_bg),
      {
          Module.merivsPage.setMenu(
              Array.from(HEAP32.subarray(rows >> 2, (rows >> 2) + count)),
              UTF8ToString(labels).split('\n'), label_col,
              {left : bar_left_col, span : bar_span, fg : bar_fg, bg : bar_bg});
      });

namespace merivs {

void describe_menu_to_page() {
    std::array<int, menu::kEntries.size()> rows{};
    // The labels one to a line: none holds a line end.
    std::string labels;
    for (std::size_t i = 0; i < menu::kEntries.size(); ++i) {
        rows[i] = menu::kEntries[i].row;
        // Put between labels only: a trailing one would make split yield an extra, empty label.
        if (i > 0) labels += '\n';
        labels += menu::kEntries[i].label;
    }
    // Measured on the first row alone, so one left column and span must serve every row.
    const RowRun bar = menu::bar_run(menu::kFirstRow);
    merivs_page_set_menu(rows.data(), labels.c_str(), static_cast<int>(rows.size()),
                         menu::kLabelCol, bar.left_col, bar.span, kHighlightBar.fg,
                         kHighlightBar.bg);
}

}  // namespace merivs
