#pragma once

#include <string>
#include <string_view>

namespace merivs {

// `text` with its control bytes as \xNN, so that a message quoting a file
// name, an argument or a file's contents cannot act on the terminal it is
// shown on.
std::string printable_text(std::string_view text);

}  // namespace merivs
