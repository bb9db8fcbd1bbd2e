#include "platform/settings_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string_view>

namespace merivs {

namespace {

constexpr const char* kFileName = "merivs.cfg";
constexpr std::string_view kOwnFolder = "/merivs";

bool absolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

// The user's home folder from the password database, for a HOME that is unset.
std::string home_of_user() {
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return absolute(found->pw_dir) ? found->pw_dir : "";
}

}  // namespace

SettingsLocation settings_location(bool in_working_folder, const char* config_home,
                                   const char* home) {
    if (in_working_folder) return {kFileName, {}};
    const bool xdg = absolute(config_home);
    if (!xdg && !absolute(home)) return {kFileName, {}};
    std::string folder = xdg ? config_home : home;
    // "/" and "/home/u/" join without doubled slashes.
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    if (!xdg) folder += "/.config";
    folder += kOwnFolder;
    return {folder + "/" + kFileName, folder};
}

SettingsLocation settings_location() {
    struct stat info {};
    const bool in_working_folder = lstat(kFileName, &info) == 0;
    const char* home = std::getenv("HOME");
    const std::string user_home = absolute(home) ? std::string() : home_of_user();
    return settings_location(in_working_folder, std::getenv("XDG_CONFIG_HOME"),
                             absolute(home) ? home : user_home.c_str());
}

}  // namespace merivs
