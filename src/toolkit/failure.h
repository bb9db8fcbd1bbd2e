#pragma once

#include <stdexcept>
#include <string>

namespace merivs {

// A failure that ends what the program was doing: one of its named
// failures ("Illegal function call", "Device unavailable", ...), whose text
// is exactly what the user is shown, or one of the two other ways a run can
// be cut short. Faults of the program itself are not Failures.
class Failure : public std::runtime_error {
  public:
    enum class Kind {
        kNamed,           // shown on the failure screen when nothing handles it
        kBreak,           // Ctrl+C or Ctrl+Break typed while a line was edited
        kTerminalClosed,  // the terminal hung up or its input closed: no key can come
    };

    explicit Failure(const std::string& message, Kind kind = Kind::kNamed)
        : std::runtime_error(message), kind_(kind) {}

    static Failure break_requested() { return Failure("*Break*", Kind::kBreak); }
    static Failure terminal_closed() {
        return Failure("the terminal closed", Kind::kTerminalClosed);
    }

    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

namespace failure {
inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
inline constexpr const char* kOverflow = "Overflow";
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
// A file the user may not write, whatever its folder allows.
inline constexpr const char* kReadOnly = "File is read-only";
// A kept file's name became another symbolic link after it was read.
inline constexpr const char* kLinkChanged = "Link changed since the file was read";
}  // namespace failure

}  // namespace merivs
