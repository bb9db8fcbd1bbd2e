#include "platform/resolved_path.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <deque>
#include <utility>

namespace merivs {

namespace {

// The kernel's own limit on links followed in one lookup.
constexpr int kMaxLinks = 40;

// The parts of a path between its slashes, "." left out.
void push_parts(std::deque<std::string>& parts, const std::string& path) {
    std::deque<std::string> found;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        std::string part = path.substr(start, slash - start);
        if (!part.empty() && part != ".") found.push_back(std::move(part));
        start = slash + 1;
    }
    parts.insert(parts.begin(), found.begin(), found.end());
}

bool may_follow(const struct stat& folder, const struct stat& link) {
    const bool shared_sticky = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared_sticky || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

int open_folder(int from, const char* folder) {
    return ::openat(from, folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// What a link holds, if this user may follow it out of `folder`.
int follow(int folder, int link, const struct stat& link_status, std::string& target) {
    struct stat folder_status {};
    if (::fstat(folder, &folder_status) != 0) return errno;
    if (!may_follow(folder_status, link_status)) return EACCES;
    std::array<char, PATH_MAX> bytes{};
    const ssize_t length = ::readlinkat(link, "", bytes.data(), bytes.size());
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) == bytes.size()) return ENAMETOOLONG;
    target.assign(bytes.data(), static_cast<std::size_t>(length));
    // A link to a folder ("dir/") cannot be a file.
    return target.empty() || target.back() == '/' ? EISDIR : 0;
}

}  // namespace

// Each part of the path is looked up in the folder reached so far, so that
// every link on the way, not only the last, is judged before it is followed.
int resolve_path(const std::string& path, ResolvedPath& resolved) {
    if (path.empty()) return ENOENT;
    if (path.back() == '/') return EISDIR;
    std::deque<std::string> parts;
    push_parts(parts, path);
    if (parts.empty()) return EISDIR;
    resolved.folder.reset(open_folder(AT_FDCWD, path.front() == '/' ? "/" : "."));
    // Whether the last part is still the one the user gave.
    bool given_name = true;
    for (int links = 0;;) {
        const std::string part = std::move(parts.front());
        parts.pop_front();
        const bool last = parts.empty();
        if (!resolved.folder.valid()) return errno;
        OwnedFd entry(
            ::openat(resolved.folder.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry.valid()) {
            if (errno != ENOENT || !last || part == "..") return errno;
            resolved.name = part;
            resolved.exists = false;
            return 0;
        }
        struct stat status {};
        if (::fstat(entry.get(), &status) != 0) return errno;
        if (S_ISLNK(status.st_mode)) {
            if (++links > kMaxLinks) return ELOOP;
            std::string target;
            if (const int error = follow(resolved.folder.get(), entry.get(), status, target);
                error != 0)
                return error;
            if (last && given_name)
                resolved.link = std::to_string(status.st_dev) + ":" +
                                std::to_string(status.st_ino) + ":" + target;
            given_name = given_name && !last;
            if (target.front() == '/') resolved.folder.reset(open_folder(AT_FDCWD, "/"));
            push_parts(parts, target);
            if (parts.empty()) return EISDIR;
            continue;
        }
        if (!last) {
            if (!S_ISDIR(status.st_mode)) return ENOTDIR;
            resolved.folder = std::move(entry);
            continue;
        }
        if (S_ISDIR(status.st_mode)) return EISDIR;
        resolved.name = part;
        resolved.exists = true;
        resolved.status = status;
        return 0;
    }
}

}  // namespace merivs
