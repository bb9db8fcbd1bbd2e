#include "shell/colors.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "platform/files.h"
#include "toolkit/console.h"
#include "toolkit/failure.h"
#include "toolkit/notice_panel.h"

namespace merivs {

namespace {
constexpr std::size_t kFileBytes = 4;

// Read and write where allowed, else write-only, else read-only: a
// read-only file still loads.
int open_color_file(const std::string& path) {
    for (int mode : {O_RDWR, O_WRONLY, O_RDONLY}) {
        const int fd = ::open(path.c_str(), mode | O_CREAT | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EACCES && errno != EPERM && errno != EROFS) break;
    }
    return -1;
}

std::int16_t record(const std::array<unsigned char, kFileBytes>& bytes, std::size_t offset) {
    return static_cast<std::int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}
}  // namespace

UserColors read_color_file(const std::string& path) {
    std::array<unsigned char, kFileBytes> bytes{};
    const int fd = open_color_file(path);
    if (fd >= 0) {
        // Bytes beyond the end of the file read as 0.
        ssize_t got = 0;
        std::size_t total = 0;
        while (total < kFileBytes && (got = ::pread(fd, bytes.data() + total, kFileBytes - total,
                                                    static_cast<off_t>(total))) > 0)
            total += static_cast<std::size_t>(got);
        ::close(fd);
    }
    return UserColors{record(bytes, 0), record(bytes, 2)};
}

void write_color_file(const std::string& path, const UserColors& colors) {
    const auto fg = static_cast<std::uint16_t>(colors.user_fg);
    const auto bg = static_cast<std::uint16_t>(colors.user_bg);
    const std::array<unsigned char, kFileBytes> bytes{
        static_cast<unsigned char>(fg & 0xFF), static_cast<unsigned char>(fg >> 8),
        static_cast<unsigned char>(bg & 0xFF), static_cast<unsigned char>(bg >> 8)};
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) throw Failure(files::failure_message(errno, failure::kPathNotFound));
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), 0);
    const int write_errno = errno;
    const bool closed = ::close(fd) == 0;
    if (written != static_cast<ssize_t>(bytes.size()))
        throw Failure(
            files::failure_message(written < 0 ? write_errno : ENOSPC, failure::kPathNotFound));
    if (!closed) throw Failure(files::failure_message(errno, failure::kPathNotFound));
}

void load_colors(Console& console, UserColors& colors, const std::string& path) {
    colors = read_color_file(path);
    if (colors.user_fg == colors.user_bg ||
        !Console::accepts_color(colors.user_fg, colors.user_bg)) {
        colors = UserColors{UserColors::kDefaultFg, UserColors::kDefaultBg};
        try {
            write_color_file(path, colors);
        } catch (const Failure&) {
            // The default pair serves the run; there is nothing to report yet.
        }
    }
    console.set_color(colors.pair());
}

void cycle_colors(Console& console, UserColors& colors, const std::string& path) {
    colors.user_fg = static_cast<std::int16_t>(colors.user_fg + 1);
    colors.user_bg = static_cast<std::int16_t>(colors.user_bg + 3);
    if (colors.user_fg > 15) colors.user_fg = 0;
    if (colors.user_bg > 15) colors.user_bg = 0;
    console.set_color(colors.pair());
    try {
        write_color_file(path, colors);
    } catch (const Failure& failure) {
        show_notice_panel(console, colors, failure.what(), "COLORS");
    }
}

}  // namespace merivs
