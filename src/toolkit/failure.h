#pragma once

#include <stdexcept>
#include <string>

namespace merivs {

// One of the program's named failures ("Illegal function call", "Device
// unavailable", ...). The text is exactly what the user is shown.
class Failure : public std::runtime_error {
  public:
    explicit Failure(const std::string& message, std::string module = "MERIVS")
        : std::runtime_error(message), module_(std::move(module)) {}

    const std::string& module() const { return module_; }

  private:
    std::string module_;
};

// Ctrl+C or Ctrl+Break typed while a line was being edited.
class BreakRequested : public std::runtime_error {
  public:
    BreakRequested() : std::runtime_error("*Break*") {}
};

namespace failure {
inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
inline constexpr const char* kOverflow = "Overflow";
inline constexpr const char* kDeviceTimeout = "Device timeout";
inline constexpr const char* kOutOfPaper = "Out of paper";
inline constexpr const char* kDeviceFault = "Device fault";
inline constexpr const char* kDeviceUnavailable = "Device unavailable";
inline constexpr const char* kDeviceIoError = "Device I/O error";
inline constexpr const char* kBadFileNameOrNumber = "Bad file name or number";
inline constexpr const char* kBadFileName = "Bad file name";
inline constexpr const char* kPathNotFound = "Path not found";
inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kPathFileAccessError = "Path/File access error";
inline constexpr const char* kPermissionDenied = "Permission denied";
inline constexpr const char* kDiskNotReady = "Disk not ready";
inline constexpr const char* kDiskFull = "Disk full";
}  // namespace failure

}  // namespace merivs
