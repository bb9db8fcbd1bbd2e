#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/owned_fd.h"

namespace merivs {

// Where a name the user gave leads: the folder that holds the file, open,
// and the file's name in it, so that every later step works relative to
// that folder and no name is looked up twice. The path is walked a part at
// a time, and symbolic links on the way are followed one by one, each only
// where the kernel's protection of links in sticky folders
// (fs.protected_symlinks, whether or not it is switched on) lets this user
// follow it: in a sticky folder that anyone may write, only a link of the
// user's own or of the folder's owner. A link that leads nowhere yet leads
// to the name it holds. A folder is no file: EISDIR.
struct ResolvedPath {
    OwnedFd folder;  // opened for lookups only (O_PATH)
    std::string name;
    // The given name's own identity when it is a symbolic link (its device,
    // inode and target), else "".
    std::string link;
    bool exists = false;
    struct stat status {};  // the file's, when it exists
};

// 0, or the errno of the step that failed (EACCES for a link not followed).
int resolve_path(const std::string& path, ResolvedPath& resolved);

}  // namespace merivs
