#pragma once

#include <string>

namespace merivs {

// A whole file's bytes, or the errno of the open or read that failed.
struct FileBytes {
    std::string bytes;
    int error = 0;
};

}  // namespace merivs

namespace merivs::files {

// The program's failure message for an errno value of a file operation.
// `missing` is the text for ENOENT ("Path not found" or "File not found").
std::string failure_message(int errno_value, const char* missing);

// Everything `fd` gives until its end, pipes and terminals included.
FileBytes read_to_end(int fd);

// The file `path` read to its end.
FileBytes read_file_to_end(const std::string& path);

}  // namespace merivs::files
