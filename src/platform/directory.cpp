/*
 * Finds a file by name without regard to case by reading through the folder and comparing every
 * entry. Names that could reach outside the folder are turned away before it is opened.
 */
#include "platform/directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "toolkit/keys.h"

namespace merivs::directory {

namespace {

constexpr std::string_view kNeverInName = "/\\:*?";

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && keys::upper(a) == keys::upper(b);
}

// stat follows symbolic links, so a link to a regular file counts as one.
bool is_regular_file(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

std::string find_file_ignoring_case(const std::string& folder, std::string_view name) {
    if (name.empty() || name.front() == '.') return {};
    if (name.find_first_of(kNeverInName) != std::string_view::npos) return {};
    // A stored name cannot hold a NUL.
    if (name.find('\0') != std::string_view::npos) return {};

    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) return {};
    std::string found;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view entry_name = entry->d_name;
        if (!equal_ignoring_case(entry_name, name)) continue;
        const std::string candidate(entry_name);
        if (!is_regular_file(folder + "/" + candidate)) continue;
        // An exact match ends the search. Otherwise the smallest is kept: asked for "readme" with
        // "Readme" and "README" there, the answer is "README".
        if (candidate == name) return candidate;
        if (found.empty() || candidate < found) found = candidate;
    }
    return found;
}

}  // namespace merivs::directory
