#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "toolkit/console.h"

namespace merivs {

// The prompt and "? ", a line edited at the cursor (LineEditor), then a line
// break. Returns the line exactly as typed.
std::string read_raw_line(Console& console, std::string_view prompt);

// read_raw_line with the answer rules applied; a refused answer gets a line
// break, "Redo from start", a line break, and the question again.
std::string read_field(Console& console, std::string_view prompt);

// The answer rules: leading blanks go; an answer opening with a double quote
// runs to the next one (nothing but blanks may follow it); otherwise
// trailing blanks go and a comma refuses it. nullopt when refused.
std::optional<std::string> apply_answer_rules(const std::string& line);

}  // namespace merivs
