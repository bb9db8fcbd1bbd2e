#include "platform/resolved_path.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <tuple>
#include <utility>

namespace merivs {

namespace {

// The kernel's own limit on links followed in one lookup.
constexpr int kMaxLinks = 40;

// "a/b/c" as "a/b" and "c"; a bare name is in "."; "/c" is in "/".
std::pair<std::string, std::string> split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

bool may_follow(const struct stat& folder, const struct stat& link) {
    const bool shared_sticky = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared_sticky || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

int open_folder(int from, const std::string& folder) {
    return ::openat(from, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

int resolve_path(const std::string& path, ResolvedPath& resolved) {
    if (path.empty()) return ENOENT;
    auto [folder, name] = split(path);
    resolved.folder.reset(open_folder(AT_FDCWD, folder));
    if (!resolved.folder.valid()) return errno;
    for (int hops = 0;; ++hops) {
        if (name.empty() || name == "." || name == "..") return EISDIR;
        const OwnedFd entry(
            ::openat(resolved.folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry.valid()) {
            if (errno != ENOENT) return errno;
            resolved.name = std::move(name);
            resolved.exists = false;
            return 0;
        }
        struct stat status {};
        if (::fstat(entry.get(), &status) != 0) return errno;
        if (!S_ISLNK(status.st_mode)) {
            resolved.name = std::move(name);
            resolved.exists = true;
            resolved.status = status;
            return 0;
        }
        if (hops == kMaxLinks) return ELOOP;
        struct stat folder_status {};
        if (::fstat(resolved.folder.get(), &folder_status) != 0) return errno;
        if (!may_follow(folder_status, status)) return EACCES;
        std::array<char, PATH_MAX> target{};
        const ssize_t length = ::readlinkat(entry.get(), "", target.data(), target.size());
        if (length < 0) return errno;
        if (static_cast<std::size_t>(length) == target.size()) return ENAMETOOLONG;
        const std::string points_to(target.data(), static_cast<std::size_t>(length));
        if (hops == 0)
            resolved.link = std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) +
                            ":" + points_to;
        std::tie(folder, name) = split(points_to);
        const int next = points_to.find('/') == std::string::npos
                             ? ::fcntl(resolved.folder.get(), F_DUPFD_CLOEXEC, 0)
                             : open_folder(resolved.folder.get(), folder);
        if (next < 0) return errno;
        resolved.folder.reset(next);
    }
}

}  // namespace merivs
