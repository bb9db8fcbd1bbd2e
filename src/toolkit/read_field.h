#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "toolkit/console.h"
#include "toolkit/devices.h"
#include "toolkit/line_editor.h"

namespace merivs {

// The prompt and "? ", a line edited at the cursor (LineEditor) starting
// from the `offered` text, then a line break. Returns the line exactly as
// typed; the line and `offered` are of `kind`, the reply of `reply`.
std::string read_raw_line(Console& console, std::string_view prompt, std::string_view offered = {},
                          TextKind kind = TextKind::kCodePage437,
                          ReplyKind reply = ReplyKind::kText);

// read_raw_line with the answer rules applied; a refused answer gets a line
// break, "Redo from start", a line break, and the question again. A reply
// that is the offered text is kept as it is, so ENTER keeps a text that the
// rules would change (a comma, blanks at its ends).
std::string read_field(Console& console, std::string_view prompt, std::string_view offered = {},
                       TextKind kind = TextKind::kCodePage437);

// The answer rules: leading blanks go; an answer opening with a double quote
// runs to the next one (nothing but blanks may follow it); otherwise
// trailing blanks go and a comma refuses it. nullopt when refused. The
// rules see only ASCII, so they hold for UTF-8 lines as they are.
std::optional<std::string> apply_answer_rules(const std::string& line);

}  // namespace merivs
