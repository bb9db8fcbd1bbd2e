#pragma once

#include <string>

#include "toolkit/user_colors.h"

namespace merivs {

class Console;

// Loads the pair from the colour file `path` of the console's file store,
// replacing an equal pair or one the console cannot show by the default 15
// on 12, and makes it the current colours. It writes nothing: a missing
// file stays missing until the colours change.
void load_colors(Console& console, UserColors& colors, const std::string& path);

// Steps to the next pair of the cycle, makes it current and saves it to
// the colour file `path` of the console's file store. A
// pair that cannot be saved is kept for the run and the failure shown.
void cycle_colors(Console& console, UserColors& colors, const std::string& path);

// The reset key: the step before the default pair, so the cycle lands on it.
inline void prepare_color_reset(UserColors& colors) {
    colors.user_fg = 14;
    colors.user_bg = 9;
}

}  // namespace merivs
