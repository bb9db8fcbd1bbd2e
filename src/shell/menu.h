#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "toolkit/highlight_bar.h"
#include "toolkit/panel.h"

namespace merivs::menu {

// The main menu: what each row shows and does.
enum class Action {
    kViewFile,
    kEnterData,
    kPrintReport,
    kCycleColors,
    kExit,
};

struct Entry {
    int row;
    std::string_view label;
    Action action;
    std::string_view file_name;  // for kViewFile
};

inline constexpr auto kEntries = std::to_array<Entry>({
    {3, "About", Action::kViewFile, "merivs1.txt"},
    {4, "Applications", Action::kViewFile, "merivs2.txt"},
    {5, "Procedures", Action::kViewFile, "merivs3.txt"},
    {6, "Cross-Reference", Action::kViewFile, "merivs4.txt"},
    {7, "Instructions", Action::kViewFile, "merivs5.txt"},
    {8, "Enter Data", Action::kEnterData, {}},
    {9, "Print Report", Action::kPrintReport, {}},
    {10, "Colors, (R)eset", Action::kCycleColors, {}},
    {11, "Help", Action::kViewFile, "merivs.hlp"},
    {13, "Exit", Action::kExit, {}},
});

// The menu panel; the bar covers its whole interior, columns 3..19.
inline constexpr PanelBox kPanel{.left_col = 2, .span = 16, .top_row = 2, .bottom_row = 14};
inline constexpr int kLabelCol = 4;

inline constexpr int kFirstRow = kEntries.front().row;
inline constexpr int kLastRow = kEntries.back().row;
// The panel's divider, which the bar steps over.
inline constexpr int kDividerRow = kPanel.bottom_row - 2;

// The bar steps from row to row and over the divider (menu_keys.cpp): every
// entry lies inside the panel and off the divider, and each is on the row
// the bar steps to from the one before.
constexpr bool rows_fill_the_panel() {
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        const int row = kEntries[i].row;
        if (row <= kPanel.top_row || row >= kPanel.bottom_row || row == kDividerRow) return false;
        if (i == 0) continue;
        const int above = kEntries[i - 1].row;
        if (row != (above + 1 == kDividerRow ? above + 2 : above + 1)) return false;
    }
    return true;
}
static_assert(rows_fill_the_panel(),
              "every menu entry needs a row of its own inside the panel, off the divider, where "
              "the bar steps to from the entry above");

constexpr int row_of(Action action) {
    for (const Entry& entry : kEntries)
        if (entry.action == action) return entry.row;
    return 0;
}
inline constexpr int kPrintReportRow = row_of(Action::kPrintReport);

// Where the highlight bar stands on a menu row.
constexpr RowRun bar_run(int row) {
    return {.left_col = kPanel.left_col + 1, .row = row, .span = kPanel.span};
}

}  // namespace merivs::menu
