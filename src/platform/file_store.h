#pragma once

#include <string>
#include <vector>

#include "toolkit/devices.h"

namespace merivs {

// The file store on this system's file system. find() searches the working
// folder, then each of `page_folders` in turn (for the information pages:
// the installed data folder, the program's own folder). Everything else
// names files as the user gave them, relative to the working folder.
class SystemFileStore : public FileStore {
  public:
    explicit SystemFileStore(std::vector<std::string> page_folders = {});

    std::optional<FoundFile> find(std::string_view name) override;
    std::string read_at(const std::string& path, std::uint64_t offset, std::size_t limit) override;
    void replace_with(const std::string& name, const Contents& make_contents, Tail tail) override;

  private:
    std::vector<std::string> folders_;
};

// The folder holding the running program, or "" when the system does not say.
std::string executable_folder();

}  // namespace merivs
