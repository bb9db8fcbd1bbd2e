#pragma once

#include <string>
#include <string_view>

namespace merivs {

// `text` with its control bytes (C0 and DEL, and the two bytes of a C1
// control in UTF-8) as \xNN, so that a message quoting a file name, an
// argument or a file's contents cannot act on the terminal it is shown on.
std::string printable_text(std::string_view text);

}  // namespace merivs
