#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// The file store is a port of its own, apart from the screen's, so that the
// calculation's layer can keep an analysis in a file without seeing a screen.

namespace merivs {

// A file found by FileStore::find: `name` as its folder holds it, `path` to read it by.
struct FoundFile {
    std::string name;
    std::string path;
};

// What a file was when the store last read or wrote it, so that a change
// made since by anything else is seen. The program only compares versions.
struct FileVersion {
    // The name itself when it is a symbolic link (which file it is and where
    // it points), else empty: a link may not change under a kept file.
    std::string link;
    // Which file the name leads to, its size and modification time; empty
    // when there is none.
    std::string stamp;
    std::uint64_t content_hash = 0;
    bool operator==(const FileVersion&) const = default;
};

// A file's bytes and the version they were read from.
struct VersionedBytes {
    std::string bytes;
    FileVersion version;
};

// The files the program reads and writes. Names are the user's and the
// program's own; failures are thrown as merivs::Failure with the message
// the user is shown ("File not found", "Permission denied", "Disk full", ...).
class FileStore {
  public:
    static constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();
    // What happens to the old bytes beyond the new contents.
    enum class Tail { kCut, kKeep };

    virtual ~FileStore() = default;
    // The regular, non-hidden file whose name equals `name`
    // ignoring case. A name with a folder part ('/', '\\'), a drive (':')
    // or a wildcard ('*', '?') is never found. The working folder is
    // searched first; an implementation may search further folders after it.
    virtual std::optional<FoundFile> find(std::string_view name) = 0;
    // The file's bytes from `offset` on, at most `limit` of them; none at or
    // past its end. A file read in pieces takes memory for one piece only.
    virtual std::string read_at(const std::string& path, std::uint64_t offset,
                                std::size_t limit) = 0;
    // The file's bytes from its start, at most `limit` of them.
    std::string read(const std::string& path, std::size_t limit = kWhole) {
        return read_at(path, 0, limit);
    }
    // The file's bytes from its start, at most `limit` of them, with its version.
    virtual VersionedBytes read_versioned(const std::string& path, std::size_t limit) = 0;
    using Contents = std::function<std::string()>;

    // Gives the file `name` (in the working folder, or a path) new contents,
    // whole or not at all: after a failure an old file holds its old bytes
    // and a new one is gone. The file is opened, or created, before
    // `make_contents` is asked for the bytes, so a name that cannot be
    // written fails before that work is done.
    virtual void replace_with(const std::string& name, const Contents& make_contents,
                              Tail tail) = 0;
    void replace(const std::string& name, std::string_view contents, Tail tail = Tail::kCut) {
        replace_with(
            name, [contents] { return std::string(contents); }, tail);
    }
    // What a save does with a file that is no longer the version it expects.
    enum class IfChanged { kKeep, kOverwrite };
    // How a save ended: `written`, or not because the file had changed (and
    // was kept); `version` is the file's version now.
    struct Replacement {
        bool written = false;
        FileVersion version;
    };

    // Gives the file `name` new contents by writing them to a new file
    // beside it and renaming that over it: at every moment `name` holds its
    // old bytes or all of the new ones, and a failure leaves no new file
    // behind. A file that exists keeps its owner, group and permissions; a
    // file of several names may be written in place instead, so that it
    // stays one file. A save given the version it `expected` leaves a file that is another
    // version untouched unless told to overwrite it; a symbolic link that
    // is not the one the version names is refused (Failure) either way.
    // Without an expected version the file is written whatever it holds.
    virtual Replacement replace_by_renaming(const std::string& name, std::string_view contents,
                                            const std::optional<FileVersion>& expected,
                                            IfChanged if_changed) = 0;
    // Whether the names `a` and `b` lead to one file. A store without
    // folders or links compares the names, each without a leading "./";
    // an empty name leads nowhere.
    virtual bool same_file(const std::string& a, const std::string& b) {
        const auto plain = [](std::string_view name) {
            while (name.starts_with("./")) name.remove_prefix(2);
            return name;
        };
        return !a.empty() && !b.empty() && plain(a) == plain(b);
    }
};

}  // namespace merivs
