#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "toolkit/devices.h"

namespace merivs {

// The files of the browser edition. The information pages come inside the
// program; the settings file is kept in the browser's local storage, so it
// outlives the page; every other file the program writes (a disk report)
// becomes a download under the name typed, with exactly the bytes written.
// The bytes of the file `name` kept in local storage, if there is one.
std::optional<std::string> kept_browser_file(const std::string& name);

class BrowserFileStore : public FileStore {
  public:
    // `settings_name` is the one file kept in local storage.
    explicit BrowserFileStore(std::string settings_name);

    std::optional<FoundFile> find(std::string_view name) override;
    std::string read_at(const std::string& path, std::uint64_t offset, std::size_t limit) override;
    void replace_with(const std::string& name, const Contents& make_contents, Tail tail) override;
    // Any file kept in local storage, as it is there.
    VersionedBytes read_versioned(const std::string& path, std::size_t limit) override;
    // Keeps the file in local storage under its name, in one step; its
    // version is its bytes (another tab of the page may have kept others).
    Replacement replace_by_renaming(const std::string& name, std::string_view contents,
                                    const std::optional<FileVersion>& expected,
                                    IfChanged if_changed) override;

  private:
    bool is_settings(std::string_view name) const;
    std::optional<std::string> stored_settings() const;

    std::string settings_name_;
};

}  // namespace merivs
