#include "platform/settings_location.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string_view>

namespace merivs {

namespace {

constexpr const char* kFileName = "merivs.cfg";
constexpr std::string_view kOwnFolder = "/merivs";

bool absolute(const char* path) {
    return path != nullptr && path[0] == '/';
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
    // Without a HOME the working folder's file is used: the password
    // database is not asked, since a static program cannot rely on the
    // system's name-service libraries.
    return settings_location(in_working_folder, std::getenv("XDG_CONFIG_HOME"),
                             std::getenv("HOME"));
}

}  // namespace merivs
