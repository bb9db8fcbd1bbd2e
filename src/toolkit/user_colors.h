#pragma once

#include <cstdint>

#include "toolkit/color_pair.h"

namespace merivs {

// The user's colour pair: the cleared background and ordinary text of every screen.
struct UserColors {
    static constexpr std::int16_t kDefaultFg = 15;
    static constexpr std::int16_t kDefaultBg = 12;

    std::int16_t user_fg = 0;
    std::int16_t user_bg = 0;

    ColorPair pair() const { return {user_fg, user_bg}; }
};

}  // namespace merivs
