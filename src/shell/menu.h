#pragma once

#include <array>
#include <string_view>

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

inline constexpr int kFirstRow = 3;
inline constexpr int kDividerRow = 12;
inline constexpr int kLastRow = 13;
inline constexpr int kPrintReportRow = 9;

inline constexpr int kPanelLeft = 2;
inline constexpr int kPanelTop = 2;
inline constexpr int kPanelBottom = 14;
inline constexpr int kLabelCol = 4;
// The bar covers the panel's whole interior, columns 3..19.
inline constexpr int kBarLeft = 3;
inline constexpr int kBarSpan = 16;

}  // namespace merivs::menu
