/*
 * Replaces a file's contents by filling a temporary file beside it and renaming that over the
 * name, or writes in place when the file has several links or the swap meets EPERM. A save
 * resolves the path, opens the old file and, if asked, compares versions before it writes. The
 * version a read or save returns can be passed as the expected one of a later save, which then
 * notices changes made in between.
 */
#include "platform/renamed_file_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

#include "platform/owned_fd.h"
#include "platform/resolved_path.h"
#include "platform/unfinished_save.h"
#include "platform/whole_file_writer.h"

namespace merivs {

namespace {

constexpr std::string_view kNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kUniqueLength = 6;
constexpr int kNameAttempts = 100;
constexpr mode_t kPermissionBits = 0777;

// FNV-1a: a change of content is seen even where size and time are kept.
std::uint64_t content_hash(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Device 2049, inode 77, size 12 and time 1700 s 5 ns give "2049:77:12:1700.5". The text is
// compared for equality alone, so the nanoseconds need no padding.
std::string stamp(const struct stat& status) {
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + ":" +
           std::to_string(status.st_size) + ":" + std::to_string(status.st_mtim.tv_sec) + "." +
           std::to_string(status.st_mtim.tv_nsec);
}

FileVersion version_of(const ResolvedPath& file, const struct stat& status,
                       std::string_view bytes) {
    return FileVersion{file.link, stamp(status), content_hash(bytes)};
}

// The version the file open on `fd` is now; its bytes are read only when
// its size and time leave the question open.
int current_version(const ResolvedPath& file, int fd, const FileVersion& expected,
                    FileVersion& version) {
    // Starts as the version of no file, link only, which is the answer for a negative fd; an
    // expected version that has a stamp then compares unequal.
    version = FileVersion{file.link, {}, 0};
    if (fd < 0) return 0;
    struct stat status {};
    if (::fstat(fd, &status) != 0) return errno;
    version.stamp = stamp(status);
    if (version.stamp != expected.stamp) return 0;
    const fd_io::ReadResult bytes =
        fd_io::pread_all(fd, static_cast<std::size_t>(status.st_size), 0);
    if (!bytes.ok()) return bytes.error;
    version.content_hash = content_hash(bytes.bytes);
    return 0;
}

// The permissions a new file gets from open(2) with 0666.
mode_t default_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string temporary_name(const std::string& name) {
    // Without random bytes the name is still made exclusively, just less likely to be free.
    std::array<unsigned char, kUniqueLength> random{};
    static_cast<void>(::getrandom(random.data(), random.size(), 0));
    std::string temporary = "." + name + ".";
    for (const unsigned char byte : random)
        temporary += kNameCharacters[byte % kNameCharacters.size()];
    return temporary;
}

bool is_temporary_of(std::string_view entry, std::string_view name) {
    const std::size_t prefix = name.size() + 2;
    // For the name "NOTES" prefix is 7, so ".NOTES.aB3xYz" fits with its 13 characters. The length
    // is tested first, which keeps the indexes into `entry` in range.
    if (entry.size() != prefix + kUniqueLength || entry[0] != '.' ||
        entry.substr(1, name.size()) != name || entry[prefix - 1] != '.')
        return false;
    return entry.substr(prefix).find_first_not_of(kNameCharacters) == std::string_view::npos;
}

// Writes the new file open on `fd`; EPERM from fchown means that the old
// file's owner cannot be given to it.
int fill_new_file(int fd, const ResolvedPath& target, std::string_view contents,
                  struct stat& written) {
    if (target.exists &&
        (target.status.st_uid != ::geteuid() || target.status.st_gid != ::getegid()) &&
        ::fchown(fd, target.status.st_uid, target.status.st_gid) != 0)
        return errno;
    const mode_t mode = target.exists ? target.status.st_mode & kPermissionBits : default_mode();
    if (::fchmod(fd, mode) != 0) return errno;
    if (const fd_io::WriteResult sent = fd_io::write_all(fd, contents); !sent.ok())
        return sent.error;
    // The contents must be on disk before the rename, or a crash could leave the name on an
    // incomplete file. Renaming alters neither inode, size nor modification time, so the status
    // taken here still gives the right stamp.
    if (::fsync(fd) != 0 || ::fstat(fd, &written) != 0) return errno;
    return 0;
}

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

enum class Replaced { kDone, kOwnerNotKept };

// The new file beside the target, renamed over it.
int replace_with_new_file(const ResolvedPath& target, std::string_view contents, Replaced& replaced,
                          struct stat& written) {
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < kNameAttempts; ++attempt) {
        fd = unfinished_save::create(target.folder.get(), temporary_name(target.name));
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;
    int error = fill_new_file(fd, target, contents, written);
    // An earlier error is kept over one from close. On Linux the descriptor is gone even after
    // EINTR, so that is not counted as a failure.
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    if (error == 0) error = unfinished_save::rename_to(target.name);
    if (error != 0) {
        unfinished_save::remove();
        // EPERM from fchown or from the rename, as in a sticky folder where the old file is
        // another user's, is not final: returning 0 with kOwnerNotKept sends the caller on to
        // write in place.
        if (error == EPERM && target.exists) {
            replaced = Replaced::kOwnerNotKept;
            return 0;
        }
        return error;
    }
    replaced = Replaced::kDone;
    // The rename itself reaches the disk with the folder.
    if (const OwnedFd folder(
            ::openat(target.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        folder.valid())
        ::fsync(folder.get());
    return 0;
}

}  // namespace

SavedFile write_and_rename(const std::string& path, std::string_view contents,
                           const std::optional<FileVersion>& expected,
                           FileStore::IfChanged if_changed) {
    SavedFile saved;
    ResolvedPath target;
    if ((saved.error = resolve_path(path, target)) != 0) return saved;
    // Checked even when a changed file may be overwritten. A name that is no longer a link passes
    // here and is left to the version comparison, if one is made.
    if (expected && !target.link.empty() && target.link != expected->link) {
        saved.refusal = SaveRefusal::kLinkChanged;
        return saved;
    }
    OwnedFd old;
    if (target.exists) {
        // Renaming needs write permission on the folder only, so opening for writing is what tests
        // the file's own permission. The same descriptor later serves the version check and the
        // in-place write.
        old.reset(
            fd_io::open_regular(target.folder.get(), target.name.c_str(), O_RDWR | O_NOFOLLOW));
        if (!old.valid()) {
            if (errno == EACCES || errno == EPERM || errno == EROFS)
                saved.refusal = SaveRefusal::kReadOnly;
            else
                saved.error = errno;
            return saved;
        }
        // Refreshes the status resolve_path() took, so that owner, mode and link count are those
        // of the file actually opened.
        if (::fstat(old.get(), &target.status) != 0) {
            saved.error = errno;
            return saved;
        }
    }
    if (expected && if_changed == FileStore::IfChanged::kKeep) {
        saved.error = current_version(target, old.get(), *expected, saved.version);
        if (saved.error != 0) return saved;
        if (saved.version != *expected) {
            saved.refusal = SaveRefusal::kChanged;
            return saved;
        }
    }
    struct stat written {};
    // Starting as kOwnerNotKept sends a file with two or more links straight to the in-place
    // write; a rename would leave its other names on the old contents.
    Replaced replaced = Replaced::kOwnerNotKept;
    if (!target.exists || target.status.st_nlink == 1) {
        saved.error = replace_with_new_file(target, contents, replaced, written);
        if (saved.error != 0) return saved;
    }
    // Entered only when the target exists, so `old` is open here: a missing target has either
    // become kDone or returned its error.
    if (replaced == Replaced::kOwnerNotKept) {
        saved.error = write_in_place(old.get(), contents, false, true);
        if (saved.error == 0 && ::fstat(old.get(), &written) != 0) saved.error = errno;
        if (saved.error != 0) return saved;
    }
    saved.version = version_of(target, written, contents);
    return saved;
}

VersionedRead read_with_version(const std::string& path, std::size_t limit) {
    VersionedRead read;
    ResolvedPath file;
    if ((read.file.error = resolve_path(path, file)) != 0) return read;
    read.version.link = file.link;
    if (!file.exists) {
        read.file.error = ENOENT;
        read.absent = true;
        return read;
    }
    const OwnedFd fd(
        fd_io::open_regular(file.folder.get(), file.name.c_str(), O_RDONLY | O_NOFOLLOW));
    if (!fd.valid()) {
        read.file.error = errno;
        return read;
    }
    read.file = fd_io::read_all(fd.get(), limit);
    struct stat status {};
    if (read.file.ok() && ::fstat(fd.get(), &status) != 0) read.file.error = errno;
    if (read.file.ok()) read.version = version_of(file, status, read.file.bytes);
    return read;
}

std::vector<std::string> leftover_temporaries(const std::string& path, const timespec& started) {
    std::vector<std::string> found;
    ResolvedPath file;
    if (resolve_path(path, file) != 0) return found;
    // The folder from resolve_path() is an O_PATH descriptor, which cannot be listed, so "." is
    // opened for reading.
    const int listed = ::openat(file.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return found;
    // On success the stream owns `listed`, which stays usable for fstatat until closedir; on
    // failure it has to be closed by hand.
    const std::unique_ptr<DIR, FolderCloser> folder(::fdopendir(listed));
    if (!folder) {
        ::close(listed);
        return found;
    }
    while (const dirent* entry = ::readdir(folder.get())) {
        if (!is_temporary_of(entry->d_name, file.name)) continue;
        struct stat status {};
        if (::fstatat(listed, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode))
            continue;
        const timespec& changed = status.st_mtim;
        // Strictly earlier times only: with a start of 100 s 500 ns, a file changed at 100 s 499
        // ns is listed and one at 100 s 500 ns is not.
        if (changed.tv_sec < started.tv_sec ||
            (changed.tv_sec == started.tv_sec && changed.tv_nsec < started.tv_nsec))
            found.emplace_back(entry->d_name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace merivs
