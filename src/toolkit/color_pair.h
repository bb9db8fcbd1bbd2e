#pragma once

#include <cstdint>

namespace merivs {

// A foreground and a background colour number, as set_color takes them.
struct ColorPair {
    std::int16_t fg = 0;
    std::int16_t bg = 0;

    bool operator==(const ColorPair&) const = default;
};

// The face of every panel: its texts, and the menu rows the bar has left.
inline constexpr ColorPair kPanelFace{0, 7};
// The main menu's highlight bar.
inline constexpr ColorPair kHighlightBar{15, 0};
// Panel shadows: black glyphs on the caller's background.
inline constexpr std::int16_t kShadowFg = 0;
// Panel frames and interiors: background 15, which shows as light grey (7).
inline constexpr std::int16_t kPanelBg = 15;

}  // namespace merivs
