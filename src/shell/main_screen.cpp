/*
 * Paints the whole main screen: the title lines, then the menu panel with its labels, then the bar
 * on the current row. It keeps no state, so the caller passes colours, menu row and command tail
 * on each call. The command line parser uses wants_title_panel too, so both recognise the "M"
 * alike.
 */
#include "shell/main_screen.h"

#include <array>

#include "shell/menu.h"
#include "toolkit/console.h"
#include "toolkit/highlight_bar.h"
#include "toolkit/keys.h"
#include "toolkit/panel.h"
#include "toolkit/user_colors.h"

namespace merivs {

namespace {
constexpr PanelBox kTitlePanel{.left_col = 29, .span = 41, .top_row = 3, .bottom_row = 23};
constexpr int kTitleCol = 31;

struct TitleLine {
    int row;
    std::string_view text;
};

// Each ends by column 71, inside the title panel.
constexpr auto kTitleLines = std::to_array<TitleLine>({
    {5, "MERIVANTHOLM SUSTAINABLE-GROWTH ANALYSIS"},
    {9, "by"},
    {11, "Merivantholm Financial Software"},
    {15, "How fast can the company grow on its own"},
    {16, "capital? Enter its debts, equity, taxes,"},
    {17, "dividends and earnings to get the growth"},
    {18, "rate, shown, printed or saved to disk."},
    {22, "Arrows move, ENTER chooses, X exits."},
});
}  // namespace

bool wants_title_panel(std::string_view command_tail) {
    const std::size_t first = command_tail.find_first_not_of(' ');
    // Nothing but blanks means no "M", and substr below would throw on npos. For "  m", `first` is
    // 2 and the remaining "m" matches.
    if (first == std::string_view::npos) return false;
    return keys::upper(command_tail.substr(first)) == "M";
}

void draw_main_screen(Console& console, const UserColors& colors, int menu_row,
                      std::string_view command_tail) {
    console.set_color(colors.pair());
    console.clear_screen();
    // Without the frame the title lines are written in the user pair, with it in the panel's
    // colours.
    if (wants_title_panel(command_tail)) {
        draw_user_panel(console, colors, kTitlePanel);
        console.set_color(kPanelFace);
    }
    for (const TitleLine& line : kTitleLines) {
        console.locate(line.row, kTitleCol);
        console.put_line(line.text);
    }

    draw_user_panel(console, colors, menu::kPanel);
    console.set_color(kPanelFace);
    for (const menu::Entry& entry : menu::kEntries) {
        console.locate(entry.row, menu::kLabelCol);
        console.put_line(entry.label);
    }
    // Comes after the labels, since a label written later would cover the bar.
    highlight_run(console, menu::bar_run(menu_row), colors.pair(), kHighlightBar);
}

}  // namespace merivs
