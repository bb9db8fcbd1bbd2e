/*
 * Finds, reads and saves the program's files and turns errno values into its failure messages.
 * Lookups go through a fixed list of folders, the working folder first. Saving has two routes:
 * replace_with writes through WholeFileWriter, and replace_by_renaming goes through
 * write_and_rename and can report that the file changed meanwhile. Both note a failure by file
 * name in `failed_writes_`, which main prints once the terminal is restored.
 */
#include "platform/file_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>

#include "platform/directory.h"
#include "platform/fd_io.h"
#include "platform/renamed_file_writer.h"
#include "platform/whole_file_writer.h"
#include "toolkit/failure.h"

namespace merivs {

namespace {

// The program's failure message for an errno value of a file operation.
// `missing` is the text for ENOENT ("Path not found" or "File not found").
std::string failure_message(int errno_value, const char* missing) {
    // Several causes share one message, and a value not listed, such as EMFILE, falls to
    // kDiskNotReady.
    switch (errno_value) {
        case ENOENT:
        case ENOTDIR:
            return missing;
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
            return failure::kPermissionDenied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return failure::kDiskFull;
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ:
            return failure::kBadFileName;
        case EISDIR:
        case ELOOP:
        case EEXIST:
        case EBUSY:
            return failure::kPathFileAccessError;
        case EIO:
            return failure::kDeviceIoError;
        case ENXIO:
        case ENODEV:
            return failure::kDeviceUnavailable;
        default:
            return failure::kDiskNotReady;
    }
}

constexpr const char* kWorkingFolder = ".";
constexpr mode_t kOwnFolderMode = 0700;

// Makes `folder` and the folders above it that are missing; an errno value
// when one cannot be made, else 0.
int make_folders(const std::string& folder) {
    // The search starts at 1 so that a leading slash does not yield an empty first part. "/a/b/c"
    // makes "/a", "/a/b", then "/a/b/c": at the last step `slash` is npos and substr takes the
    // whole path.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        // EEXIST counts as made, which also covers another process making the folder first.
        if (::mkdir(part.c_str(), kOwnFolderMode) != 0 && errno != EEXIST) return errno;
        if (slash == std::string::npos) return 0;
    }
}

}  // namespace

// The order of `folders_` is the order of search, so a file in the working folder hides one of the
// same name further on. Empty entries, such as executable_folder gives when it fails, are dropped;
// find would otherwise build a path in the root folder from them.
SystemFileStore::SystemFileStore(std::vector<std::string> page_folders, std::string own_folder)
    : own_folder_(std::move(own_folder)) {
    folders_.emplace_back(kWorkingFolder);
    for (std::string& folder : page_folders)
        if (!folder.empty()) folders_.push_back(std::move(folder));
}

std::optional<FoundFile> SystemFileStore::find(std::string_view name) {
    for (const std::string& folder : folders_) {
        std::string stored = directory::find_file_ignoring_case(folder, name);
        if (stored.empty()) continue;
        // Built before `stored` is moved into the result. A file of the working folder keeps its
        // bare name as path.
        std::string path = folder == kWorkingFolder ? stored : folder + "/" + stored;
        return FoundFile{std::move(stored), std::move(path)};
    }
    return std::nullopt;
}

std::string SystemFileStore::read_at(const std::string& path, std::uint64_t offset,
                                     std::size_t limit) {
    // No file reaches beyond the largest offset.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return {};
    // An offset at or past the end of the file gives an empty string, not a failure.
    fd_io::ReadResult file = fd_io::read_file(path, limit, static_cast<off_t>(offset));
    if (!file.ok()) throw Failure(failure_message(file.error, failure::kFileNotFound));
    return std::move(file.bytes);
}

VersionedBytes SystemFileStore::read_versioned(const std::string& path, std::size_t limit) {
    VersionedRead read = read_with_version(path, limit);
    if (!read.file.ok()) throw Failure(failure_message(read.file.error, failure::kFileNotFound));
    return {std::move(read.file.bytes), std::move(read.version)};
}

void SystemFileStore::replace_with(const std::string& name, const Contents& make_contents,
                                   Tail tail) {
    try {
        write(name, make_contents, tail);
    } catch (const Failure& failure) {
        // Keeps the first reason for a name and still passes every failure on to the caller. A
        // later success here does not remove the entry, as it does in replace_by_renaming.
        const bool known = std::any_of(failed_writes_.begin(), failed_writes_.end(),
                                       [&name](const FailedWrite& w) { return w.name == name; });
        if (!known) failed_writes_.push_back({name, failure.what()});
        throw;
    }
}

void SystemFileStore::write(const std::string& name, const Contents& make_contents, Tail tail) {
    if (name.empty()) throw Failure(failure::kBadFileNameOrNumber);
    const std::size_t slash = name.rfind('/');
    // Folders are made only for a file directly inside the own folder. With "/a/b" as own folder,
    // "/a/b/x" qualifies; "/a/b/c/x" and "x" do not, and a missing folder then fails at the open.
    if (!own_folder_.empty() && slash != std::string::npos && name.substr(0, slash) == own_folder_)
        if (const int error = make_folders(own_folder_); error != 0)
            throw Failure(failure_message(error, failure::kPathNotFound));
    WholeFileWriter file(name);
    if (file.open_error() != 0)
        throw Failure(failure_message(file.open_error(), failure::kPathNotFound));
    // The contents are made only after the open has succeeded, so a refused file costs no work on
    // them.
    const int error = file.write(make_contents(), tail == Tail::kKeep);
    if (error != 0) throw Failure(failure_message(error, failure::kPathNotFound));
}

FileStore::Replacement SystemFileStore::replace_by_renaming(
    const std::string& name, std::string_view contents, const std::optional<FileVersion>& expected,
    IfChanged if_changed) {
    if (name.empty()) refuse_renaming(name, failure::kBadFileNameOrNumber);
    SavedFile saved = write_and_rename(name, contents, expected, if_changed);
    // A changed file is an answer, not a failure: it comes back as false with the version and is
    // not noted in `failed_writes_`. The two cases that call refuse_renaming need no break because
    // that function always throws.
    switch (saved.refusal) {
        case SaveRefusal::kChanged:
            return {false, std::move(saved.version)};
        case SaveRefusal::kReadOnly:
            refuse_renaming(name, failure::kReadOnly);
        case SaveRefusal::kLinkChanged:
            refuse_renaming(name, failure::kLinkChanged);
        case SaveRefusal::kNone:
            break;
    }
    if (saved.error != 0)
        refuse_renaming(name, failure_message(saved.error, failure::kPathNotFound));
    // A later save that works leaves nothing to tell at exit.
    std::erase_if(failed_writes_, [&name](const FailedWrite& w) { return w.name == name; });
    return {true, std::move(saved.version)};
}

// Must not return, since replace_by_renaming relies on the throw to stop. An earlier message for
// the same name is kept.
void SystemFileStore::refuse_renaming(const std::string& name, const std::string& message) {
    if (std::none_of(failed_writes_.begin(), failed_writes_.end(),
                     [&name](const FailedWrite& w) { return w.name == name; }))
        failed_writes_.push_back({name, message});
    throw Failure(message);
}

bool SystemFileStore::same_file(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    // Comparing device and inode makes links and different spellings of a path count as one file.
    // When either cannot be looked up, for example because it does not exist yet, the base class
    // decides from the names.
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return FileStore::same_file(a, b);
}

std::string executable_folder() {
    std::array<char, 4096> path{};
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink neither ends the text with a null nor tells when it cuts it, so a completely filled
    // buffer is refused as possibly cut short.
    if (length <= 0 || static_cast<std::size_t>(length) == path.size()) return {};
    const std::string program(path.data(), static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    if (slash == std::string::npos) return {};
    // "/opt/x/prog" gives "/opt/x"; "/prog" needs its own case, as the substring would be empty.
    return slash == 0 ? "/" : program.substr(0, slash);
}

}  // namespace merivs
