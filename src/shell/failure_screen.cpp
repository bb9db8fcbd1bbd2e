#include "shell/failure_screen.h"

#include <string>

#include "toolkit/console.h"

namespace merivs {

namespace {
constexpr std::string_view kHitAnyKey = "Hit any key to return to system";
// The program has no segmented addresses to report; the field keeps its place.
constexpr std::string_view kLocation = "0000:0000";
// The module every failure is reported in, padded to the field's width.
constexpr std::string_view kModule = "MERIVS  ";

void await_last_key(Console& console) {
    console.put_text(kHitAnyKey);
    console.discard_typeahead();
    console.wait_key();
}
}  // namespace

void show_failure_screen(Console& console, std::string_view message) {
    std::string line(message);
    line += " in module ";
    line += kModule;
    line += " at address ";
    line += kLocation;

    if (console.cursor_col() != 1) console.line_break();
    console.put_line(line);
    console.line_break();
    await_last_key(console);
}

void show_break_screen(Console& console) {
    console.put_line("*Break*");
    await_last_key(console);
}

}  // namespace merivs
