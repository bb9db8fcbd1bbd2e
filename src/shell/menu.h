#pragma once

#include <array>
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

inline constexpr std::array<Entry, 10> kEntries{{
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
}};

// The menu panel; the bar covers its whole interior, columns 3..19.
inline constexpr PanelBox kPanel{.left_col = 2, .span = 16, .top_row = 2, .bottom_row = 14};
inline constexpr int kLabelCol = 4;

inline constexpr int kFirstRow = kEntries.front().row;
inline constexpr int kLastRow = kEntries.back().row;
// The panel's divider, which the bar steps over.
inline constexpr int kDividerRow = kPanel.bottom_row - 2;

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
