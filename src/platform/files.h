#pragma once

#include <string>

#include "platform/fd_io.h"

namespace merivs {

// A whole file's bytes, or the errno of the open or read that failed.
using FileBytes = fd_io::ReadResult;

}  // namespace merivs

namespace merivs::files {

// The program's failure message for an errno value of a file operation.
// `missing` is the text for ENOENT ("Path not found" or "File not found").
std::string failure_message(int errno_value, const char* missing);

}  // namespace merivs::files
