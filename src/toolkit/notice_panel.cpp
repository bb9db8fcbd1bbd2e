/*
 * Lays out a small message panel and, in one variant, holds it until a key is pressed. The waiting
 * variant passes a fixed prompt to the plain one, which sizes the panel from its longest text and
 * draws the frame before writing, since drawing the frame clears the screen.
 */
#include "toolkit/notice_panel.h"

#include <algorithm>

#include "toolkit/console.h"
#include "toolkit/panel.h"
#include "toolkit/user_colors.h"

namespace merivs {

namespace {
constexpr int kLeft = 3;
constexpr int kTop = 2;
constexpr int kBottom = 9;
constexpr int kMinSpan = 35;
constexpr int kMaxSpan = 72;
constexpr int kTextCol = 5;
}  // namespace

void show_notice_panel(Console& console, const UserColors& colors, std::string_view message,
                       std::string_view footer) {
    draw_notice_panel(console, colors, message, "Press any key to continue", footer);
    console.wait_key();
}

void draw_notice_panel(Console& console, const UserColors& colors, std::string_view message,
                       std::string_view prompt, std::string_view footer) {
    const int wanted =
        static_cast<int>(std::max({message.size(), prompt.size(), footer.size()})) + 3;
    const int span = draw_notice_frame(console, colors, wanted, kBottom, footer);
    // A frame held to its maximum cuts the message: 80 characters want 83 columns, get 72 and show
    // 70. Prompt and footer are not cut.
    console.put_line(message.substr(0, static_cast<std::size_t>(span - 2)));
    console.locate(kTop + 3, kTextCol);
    console.put_line(prompt);
    console.set_color(colors.pair());
}

int draw_notice_frame(Console& console, const UserColors& colors, int wanted, int bottom_row,
                      std::string_view footer) {
    const int span = std::clamp(wanted, kMinSpan, kMaxSpan);
    console.set_color(colors.pair());
    console.clear_screen();
    draw_user_panel(console, colors,
                    {.left_col = kLeft, .span = span, .top_row = kTop, .bottom_row = bottom_row});
    console.set_color(kPanelFace);
    console.locate(bottom_row - 1, kTextCol);
    console.put_line(footer);
    // Writing the footer moved the cursor, so this comes last; the message is printed from here.
    console.locate(kTop + 1, kTextCol);
    return span;
}

}  // namespace merivs
