#pragma once

#include <string>

namespace merivs {

// Where the terminal program keeps its colour pair, and the folder to make
// (with the folders above it) when the pair is first saved; "" when the file
// is the working folder's own.
struct SettingsLocation {
    std::string path;
    std::string folder;
};

// merivs.cfg in the working folder when one is there, so that existing
// setups keep working; otherwise merivs/merivs.cfg under the user's
// configuration folder: `config_home` (XDG_CONFIG_HOME) when it is an
// absolute path, else `home`/.config. Without either, the working folder.
SettingsLocation settings_location(bool in_working_folder, const char* config_home,
                                   const char* home);

// The same for this process: its working folder and environment.
SettingsLocation settings_location();

}  // namespace merivs
