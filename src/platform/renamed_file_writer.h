#pragma once

#include <string>
#include <string_view>

namespace merivs {

// Gives the file `path` new contents through a new file in the same folder
// (".NAME.XXXXXX"), written, made durable and renamed over it; the folder is
// made durable too. A file that exists lends the new one its permissions; a
// symbolic link keeps pointing where it did, at the new file. Returns 0 or
// the errno of the step that failed, and then no new file is left behind.
int write_and_rename(const std::string& path, std::string_view contents);

}  // namespace merivs
