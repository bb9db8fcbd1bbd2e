#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "toolkit/devices.h"

namespace merivs {

// The printer as this system reaches it. The destination is a path (a
// device or a file, appended to), or "|" and a command line run by
// /bin/sh -c with each print job on its standard input. Without one it is
// the system print spooler, "|lp".
//
// A destination that cannot be opened or started fails with "Device
// unavailable"; a write that fails, or a command that ends with a
// non-zero status, with "Device I/O error".
class SystemPrinterPort : public PrinterPort {
  public:
    static constexpr std::string_view kDefaultDestination = "|lp";

    // `destination` is the value of MERIVS_PRINTER; unset or empty means the default.
    explicit SystemPrinterPort(std::optional<std::string> destination);
    ~SystemPrinterPort() override;
    SystemPrinterPort(const SystemPrinterPort&) = delete;
    SystemPrinterPort& operator=(const SystemPrinterPort&) = delete;

    void write(std::string_view bytes) override;
    void finish() override;

    const std::string& destination() const { return destination_; }
    // The message of the first failure this run, "" when none failed.
    const std::string& first_failure() const { return first_failure_; }

  private:
    [[noreturn]] void fail(const char* message);
    void open();
    void open_path(const std::string& path);
    void start_command(const std::string& command);
    enum class JobEnd { kDone, kNotRun, kFailed };
    // Closes the job's descriptor and waits for its command.
    JobEnd end_job();

    std::string destination_;
    int fd_ = -1;
    pid_t child_ = -1;
    std::string first_failure_;
};

}  // namespace merivs
