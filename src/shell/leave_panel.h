#pragma once

#include <string_view>

namespace merivs {

class Console;
struct UserColors;

// Asks, in a panel, whether to leave although the analysis file `path` does
// not hold the analysis: "FILE is not saved. Leave anyway (y/N)?". True for
// Y (either case); any other answer stays. Leaves the user pair set.
bool leave_unsaved(Console& console, const UserColors& colors, std::string_view path);

}  // namespace merivs
