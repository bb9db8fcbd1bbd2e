#pragma once

#include <string_view>

#include "toolkit/panel.h"

namespace merivs {

class Console;

namespace market {

// Where the market screen and its summary stand.
inline constexpr int kTitleRow = 1;
inline constexpr PanelBox kPanel{.left_col = 2, .span = 74, .top_row = 2, .bottom_row = 22};
inline constexpr int kTextCol = kPanel.left_col + 1;
inline constexpr int kTextWidth = kPanel.span + 1;
inline constexpr int kHeadingRow = kPanel.top_row + 1;
inline constexpr int kFirstListRow = kHeadingRow + 1;
// The rows above the panel's divider.
inline constexpr int kListRows = kPanel.bottom_row - 2 - kFirstListRow;
inline constexpr int kFooterRow = kPanel.bottom_row - 1;
// Row 25 stays blank, so a terminal of 24 rows shows it all.
inline constexpr int kKeyRow = 24;

// The mark of a text cut to its room.
inline constexpr unsigned char kCutMark = 175;

// `text` (code page 437) at `row`, `col` in the current colours, within
// `width` cells: a longer text is cut, its last cell the cut mark.
void put_cut(Console& console, int row, int col, std::string_view text, int width);

}  // namespace market
}  // namespace merivs
