#pragma once

#include <string>
#include <string_view>

namespace merivs::directory {

// The stored name of the regular, non-hidden file of `folder` whose name
// equals `name` ignoring ASCII case, or "" when there is none (or the
// folder cannot be read). Only a bare file name can be found: a name
// holding a directory part ('/' or '\\'), a drive (':') or a wildcard
// ('*', '?') never is. When several names match, the one spelled exactly
// as asked wins, else the first in byte order, so the answer never depends
// on the order of the directory.
std::string find_file_ignoring_case(const std::string& folder, std::string_view name);

}  // namespace merivs::directory
