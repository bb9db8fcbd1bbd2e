#pragma once

#include <time.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fd_io.h"
#include "toolkit/file_store_port.h"

namespace merivs {

// Why a save wrote nothing, beyond an errno.
enum class SaveRefusal {
    kNone,
    kReadOnly,     // the user may not write the file
    kLinkChanged,  // the name is a symbolic link other than the one expected
    kChanged,      // the file is not the version expected
};

// How a save ended: `error` (an errno) or `refusal` when it wrote nothing,
// and the file's version now.
struct SavedFile {
    int error = 0;
    SaveRefusal refusal = SaveRefusal::kNone;
    FileVersion version;
};

// Gives the file `path` new contents, whole or not at all; the path is
// followed as resolve_path() follows it. A file of one name whose owner and
// group can be given to a new file gets a new file in its folder
// (".NAME.XXXXXX"), written, made durable and renamed over it, and the
// folder is made durable too; a file of more names, or one whose owner
// could not be kept so, is written over in place (write_in_place), so
// that it stays one file under all its names. Either way the file keeps
// its owner, group and permission bits, never set-user-ID, set-group-ID or
// sticky bits. A symbolic link keeps pointing where it did; one that leads
// nowhere yet gets its target made. A file this user may not write is
// refused, whatever its folder allows. With an `expected` version, a name
// that is another link than the one it names is refused, and so is a file
// that is another version, unless `if_changed` says to overwrite it.
SavedFile write_and_rename(const std::string& path, std::string_view contents,
                           const std::optional<FileVersion>& expected,
                           FileStore::IfChanged if_changed);

// The regular file `path`, followed as resolve_path() follows it, read as
// fd_io::read_file reads it, with its version. A file that is `absent` from
// a folder that is there gives ENOENT and the version of no file (which
// names a link leading nowhere).
struct VersionedRead {
    fd_io::ReadResult file;
    FileVersion version;
    bool absent = false;
};
VersionedRead read_with_version(const std::string& path, std::size_t limit);

// The names of the new files that saves of `path` left beside it, each last
// changed before `started` (so that no save under way now is among them),
// in byte order.
std::vector<std::string> leftover_temporaries(const std::string& path, const timespec& started);

}  // namespace merivs
