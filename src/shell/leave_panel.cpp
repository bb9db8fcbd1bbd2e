#include "shell/leave_panel.h"

#include <algorithm>
#include <string>

#include "toolkit/console.h"
#include "toolkit/cp437.h"
#include "toolkit/keys.h"
#include "toolkit/panel.h"
#include "toolkit/read_field.h"
#include "toolkit/user_colors.h"

namespace merivs {

namespace {

constexpr std::string_view kFooter = "ANALYSIS FILE";
constexpr int kLeft = 3;
constexpr int kTop = 2;
constexpr int kBottom = 7;
constexpr int kMinSpan = 35;
constexpr int kMaxSpan = 72;
constexpr int kTextCol = 5;

}  // namespace

bool leave_unsaved(Console& console, const UserColors& colors, std::string_view path) {
    const std::string question = cp437::text_from_utf8(path) + " is not saved. Leave anyway (y/N)";
    // Room for the question, its "? " and a one-letter answer.
    const int span = std::clamp(static_cast<int>(question.size()) + 6, kMinSpan, kMaxSpan);
    console.set_color(colors.pair());
    console.clear_screen();
    draw_user_panel(console, colors,
                    {.left_col = kLeft, .span = span, .top_row = kTop, .bottom_row = kBottom});
    console.set_color(kPanelFace);
    console.locate(kBottom - 1, kTextCol);
    console.put_line(kFooter);
    console.locate(kTop + 1, kTextCol);
    const bool leave = keys::upper(read_field(console, question)) == "Y";
    console.set_color(colors.pair());
    return leave;
}

}  // namespace merivs
