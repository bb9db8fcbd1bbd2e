#pragma once

#include <string>
#include <string_view>

#include "toolkit/user_colors.h"

namespace merivs {

class FileStore;

// merivs.cfg: user_fg then user_bg, each a 16-bit signed little-endian
// record. Bytes after the fourth are neither read nor written.
namespace color_file {

inline constexpr std::size_t kBytes = 4;

// The pair held by the first bytes of the file; bytes it lacks read as 0.
UserColors decode(std::string_view bytes);
// The four bytes that hold `colors`.
std::string encode(const UserColors& colors);

// Both throw Failure when the file cannot be read or written; a write
// replaces the first four bytes and keeps the rest.
UserColors read(FileStore& files, const std::string& name);
void write(FileStore& files, const std::string& name, const UserColors& colors);

}  // namespace color_file

}  // namespace merivs
