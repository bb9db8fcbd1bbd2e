#pragma once

#include <string_view>

namespace merivs {

class Console;

// How a run ends on a failure nothing handled: the message on a new row
// with the program's module and location, an empty line, "Hit any key to
// return to system", and one key awaited after the typed-ahead ones are dropped.
void show_failure_screen(Console& console, std::string_view message);

// Ctrl+C while a line was edited: "*Break*" after the typed text.
void show_break_screen(Console& console);

}  // namespace merivs
