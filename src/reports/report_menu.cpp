/*
 * Leads the user from typed title lines to a finished report. report_menu has ask_titles write the
 * answers into the caller's titles, then passes that same object on to choose_report, which draws
 * the destination menu and waits for a key. The titles must be filled in by then, because the
 * report functions are handed them as they stand. Both screens are painted in the panel colours
 * and switch to the user pair when drawn, so a report starts in the user's colours.
 */
#include "reports/report_menu.h"

#include <string>

#include "analysis/report_titles.h"
#include "reports/disk_report.h"
#include "reports/printer_report.h"
#include "reports/screen_report.h"
#include "toolkit/console.h"
#include "toolkit/keys.h"
#include "toolkit/line_editor.h"
#include "toolkit/panel.h"
#include "toolkit/read_field.h"
#include "toolkit/user_colors.h"

namespace merivs {

namespace {

constexpr int kLabelCol = 5;
constexpr int kAnswerCol = 37;

static_assert(kMaxTitleLength == LineEditor::kMaxLength,
              "a title read from a file is one the titles screen could take");

}  // namespace

void ask_titles(Console& console, ReportTitles& titles, const UserColors& colors,
                TitleReplies replies) {
    console.clear_screen();
    draw_user_panel(console, colors, {.left_col = 3, .span = 72, .top_row = 2, .bottom_row = 13});
    console.set_color(kPanelFace);
    // The questions stand on every other row from row 3.
    const auto row_of = [](std::size_t question) { return 3 + 2 * static_cast<int>(question); };
    // All questions are drawn before the first is answered, so the user sees the whole form while
    // typing. Question 0 stands on row 3, question 1 on row 5.
    for (std::size_t i = 0; i < kTitleFields.size(); ++i) {
        console.locate(row_of(i), kLabelCol);
        console.put_line(kTitleFields[i].prompt);
    }
    console.locate(12, kLabelCol);
    console.put_line("PRINT MENU");
    for (std::size_t i = 0; i < kTitleFields.size(); ++i) {
        console.locate(row_of(i), kAnswerCol);
        // A reference through the member pointer in kTitleFields: each reply lands in the caller's
        // titles at once, field by field.
        std::string& title = titles.*kTitleFields[i].text;
        title = replies == TitleReplies::kCurrent ? read_field(console, "", title, TextKind::kUtf8)
                                                  : read_field(console, "");
    }
    console.set_color(colors.pair());
}

namespace {

void draw_destination_menu(Console& console, const UserColors& colors) {
    console.clear_screen();
    draw_user_panel(console, colors, {.left_col = 3, .span = 37, .top_row = 2, .bottom_row = 15});
    console.set_color(kPanelFace);
    const struct {
        int row;
        int col;
        const char* text;
    } lines[] = {
        {3, 5, "Send report to:"},
        {5, 8, "(S)creen"},
        {7, 8, "(P)rinter"},
        {9, 8, "(D)isk File"},
        {11, 8, "(ENTER) - Return to Main Menu"},
        {14, 5, "PRINT MENU"},
    };
    for (const auto& line : lines) {
        console.locate(line.row, line.col);
        console.put_line(line.text);
    }
    // report_to_screen draws in the current colours, so the panel's pair must not stay set.
    console.set_color(colors.pair());
}

}  // namespace

void report_menu(Console& console, const AnalysisData& data, ReportTitles& titles,
                 const UserColors& colors, std::span<const OwnFile> own_files) {
    ask_titles(console, titles, colors, TitleReplies::kEmpty);
    choose_report(console, data, titles, colors, own_files);
}

void choose_report(Console& console, const AnalysisData& data, const ReportTitles& titles,
                   const UserColors& colors, std::span<const OwnFile> own_files) {
    draw_destination_menu(console, colors);
    // A key that is none of the choices falls through and the loop waits again, with the menu
    // still on the screen.
    for (;;) {
        const std::string key = console.wait_key();
        if (key == keys::kEnter) break;
        // Folds the case, so "s" and "S" choose the same report.
        const std::string letter = keys::upper(key);
        if (letter == "S") {
            report_to_screen(console, data, titles);
            break;
        }
        if (letter == "P") {
            report_to_printer(console, data, titles, colors);
            break;
        }
        if (letter == "D") {
            report_to_file(console, data, titles, colors, own_files);
            break;
        }
    }
}

}  // namespace merivs
