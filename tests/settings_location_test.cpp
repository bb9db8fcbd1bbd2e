/*
 * Checks how the settings path is chosen from three inputs: whether the file is in the working
 * folder, the configuration home and the user's home folder. Each table row pairs one set of
 * inputs with the path and folder expected, and a single loop runs them all.
 */
#include "platform/settings_location.h"

#include <gtest/gtest.h>

#include <string>

namespace merivs {
namespace {

TEST(SettingsLocation, WorkingFolderFileElseTheUsersConfigurationFolder) {
    const struct {
        bool in_working_folder;
        const char* config_home;
        const char* home;
        std::string path;
        // Empty when the path is the bare file name in the working folder; otherwise the path
        // without its last component, so "/merivs/merivs.cfg" goes with "/merivs".
        std::string folder;
    } cases[] = {
        {true, "/x/config", "/home/u", "merivs.cfg", ""},
        {false, "/x/config", "/home/u", "/x/config/merivs/merivs.cfg", "/x/config/merivs"},
        {false, "/x/config/", "/home/u", "/x/config/merivs/merivs.cfg", "/x/config/merivs"},
        {false, nullptr, "/home/u", "/home/u/.config/merivs/merivs.cfg", "/home/u/.config/merivs"},
        // XDG_CONFIG_HOME counts only as an absolute path.
        {false, "", "/home/u", "/home/u/.config/merivs/merivs.cfg", "/home/u/.config/merivs"},
        {false, "config", "/home/u/", "/home/u/.config/merivs/merivs.cfg",
         "/home/u/.config/merivs"},
        {false, "/", nullptr, "/merivs/merivs.cfg", "/merivs"},
        {false, nullptr, "/", "/.config/merivs/merivs.cfg", "/.config/merivs"},
        // Nowhere else to go: the working folder.
        {false, nullptr, nullptr, "merivs.cfg", ""},
        {false, "rel", "also-rel", "merivs.cfg", ""},
    };
    for (const auto& c : cases) {
        const SettingsLocation location =
            settings_location(c.in_working_folder, c.config_home, c.home);
        EXPECT_EQ(location.path, c.path) << c.path;
        EXPECT_EQ(location.folder, c.folder) << c.path;
    }
}

}  // namespace
}  // namespace merivs
