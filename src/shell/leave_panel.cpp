/*
 * Asks a yes-or-no question in a notice frame sized to fit it, then restores the user colours.
 */
#include "shell/leave_panel.h"

#include <string>

#include "toolkit/console.h"
#include "toolkit/cp437.h"
#include "toolkit/keys.h"
#include "toolkit/notice_panel.h"
#include "toolkit/read_field.h"
#include "toolkit/user_colors.h"

namespace merivs {

namespace {

constexpr std::string_view kFooter = "ANALYSIS FILE";
constexpr int kBottom = 7;

}  // namespace

bool leave_unsaved(Console& console, const UserColors& colors, std::string_view path) {
    // Converted before it is measured, so that size() counts screen columns: a letter of two bytes
    // in UTF-8 is one byte in code page 437.
    const std::string question = cp437::text_from_utf8(path) + " is not saved. Leave anyway (y/N)";
    // Room for the question, its "? " and a one-letter answer.
    draw_notice_frame(console, colors, static_cast<int>(question.size()) + 6, kBottom, kFooter);
    const bool leave = keys::upper(read_field(console, question)) == "Y";
    console.set_color(colors.pair());
    return leave;
}

}  // namespace merivs
