/*
 * Converts a colour pair to and from four bytes, low byte first, and passes them through the file
 * store.
 */
#include "shell/color_file.h"

#include <cstdint>

#include "toolkit/devices.h"

namespace merivs::color_file {

namespace {

// Bytes 0F 00 give 15 and FF FF give -1, as the 16 bits are taken as a signed number. A byte past
// the end counts as 0, so a short or empty file still decodes.
std::int16_t record(std::string_view bytes, std::size_t offset) {
    const auto byte = [&](std::size_t at) {
        return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u;
    };
    return static_cast<std::int16_t>(byte(offset) | byte(offset + 1) << 8);
}

void append_record(std::string& bytes, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    bytes.push_back(static_cast<char>(bits & 0xFF));
    bytes.push_back(static_cast<char>(bits >> 8));
}

}  // namespace

UserColors decode(std::string_view bytes) {
    return UserColors{record(bytes, 0), record(bytes, 2)};
}

std::string encode(const UserColors& colors) {
    std::string bytes;
    append_record(bytes, colors.user_fg);
    append_record(bytes, colors.user_bg);
    return bytes;
}

UserColors read(FileStore& files, const std::string& name) {
    return decode(files.read(name, kBytes));
}

void write(FileStore& files, const std::string& name, const UserColors& colors) {
    files.replace(name, encode(colors), FileStore::Tail::kKeep);
}

}  // namespace merivs::color_file
