#pragma once

#include <string>
#include <string_view>

#include "shell/menu_actions.h"

namespace merivs {

// What a key does at the main menu.
struct MenuKey {
    // The key text; a letter in capitals, and it stands for both cases.
    const std::string& key;
    MenuOutcome (*command)(App& app);
    // The command shows screens of its own: the main screen is drawn again after it.
    bool takes_screen;
};

// The binding of `key` as the console delivers it; null for a key the menu ignores.
const MenuKey* find_menu_key(std::string_view key);

}  // namespace merivs
