#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/devices.h"
#include "toolkit/screen.h"

namespace merivs::testing {

// Devices that do nothing, for runs that only look at the console itself:
// no key ever comes (an empty key text), nothing is shown, printed or stored,
// and no file is found.
class NullKeys : public KeySource {
  public:
    std::string wait_key() override { return {}; }
    std::string poll_key() override { return {}; }
    void discard_pending() override {}
};

class NullDisplay : public Display {
  public:
    void present(const Screen&, int, int, bool) override {}
};

class NullPrinter : public PrinterPort {
  public:
    void write(std::string_view) override {}
    void finish() override {}
};

class NullFiles : public FileStore {
  public:
    std::optional<FoundFile> find(std::string_view) override { return std::nullopt; }
    std::string read_at(const std::string&, std::uint64_t, std::size_t) override { return {}; }
    void replace_with(const std::string&, const Contents&, Tail) override {}
    VersionedBytes read_versioned(const std::string&, std::size_t) override { return {}; }
    Replacement replace_by_renaming(const std::string&, std::string_view,
                                    const std::optional<FileVersion>&, IfChanged) override {
        return {true, {}};
    }
};

}  // namespace merivs::testing
