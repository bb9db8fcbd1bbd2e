#pragma once

#include <string>

namespace merivs::files {

// The program's failure message for an errno value of a file operation.
// `missing` is the text for ENOENT ("Path not found" or "File not found").
std::string failure_message(int errno_value, const char* missing);

}  // namespace merivs::files
