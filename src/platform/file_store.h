#pragma once

#include <string>
#include <vector>

#include "toolkit/devices.h"

namespace merivs {

// The file store on this system's file system. find() searches the working
// folder, then each of `page_folders` in turn (for the information pages:
// the installed data folder, the program's own folder). Everything else
// names files as the user gave them, relative to the working folder.
// `own_folder`, when given, is the program's settings folder: it and the
// folders above it are made (mode 0700) the first time a file is written
// into it, and never before.
class SystemFileStore : public FileStore {
  public:
    explicit SystemFileStore(std::vector<std::string> page_folders = {},
                             std::string own_folder = {});

    std::optional<FoundFile> find(std::string_view name) override;
    std::string read_at(const std::string& path, std::uint64_t offset, std::size_t limit) override;
    VersionedBytes read_versioned(const std::string& path, std::size_t limit) override;
    void replace_with(const std::string& name, const Contents& make_contents, Tail tail) override;
    Replacement replace_by_renaming(const std::string& name, std::string_view contents,
                                    const std::optional<FileVersion>& expected,
                                    IfChanged if_changed) override;
    // The same file when both exist (links followed), else the same name.
    bool same_file(const std::string& a, const std::string& b) override;

    // A file that could not be written, with the message the user was shown.
    struct FailedWrite {
        std::string name;
        std::string message;
    };
    // Every name a write failed for, in the order of their first failures,
    // each once with its first message; a file replaced by renaming leaves
    // the list again when a later replacement works. A save that found the
    // file changed wrote nothing and failed nothing.
    const std::vector<FailedWrite>& failed_writes() const { return failed_writes_; }

  private:
    void write(const std::string& name, const Contents& make_contents, Tail tail);
    // Notes the failed save for the note at exit, then throws it.
    [[noreturn]] void refuse_renaming(const std::string& name, const std::string& message);

    std::vector<std::string> folders_;
    std::string own_folder_;
    std::vector<FailedWrite> failed_writes_;
};

// The folder holding the running program, or "" when the system does not say.
std::string executable_folder();

}  // namespace merivs
