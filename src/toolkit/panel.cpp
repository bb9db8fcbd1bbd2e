/*
 * Draws a box glyph by glyph: top edge, body rows with their shadow, bottom edge, the shadow
 * beneath, then the divider. Later steps overwrite earlier ones, so their order matters. The
 * caller's normal pair gives the frame its foreground and the shadow its background, and is the
 * pair left set at the end.
 */
#include "toolkit/panel.h"

#include <string>

#include "toolkit/console.h"
#include "toolkit/user_colors.h"

namespace merivs {

namespace {
// Code page 437 box glyphs; all are above 127, hence the casts to a char that may be signed.
constexpr char kTopLeft = static_cast<char>(218);
constexpr char kHorizontal = static_cast<char>(196);
constexpr char kTopRight = static_cast<char>(191);
constexpr char kVertical = static_cast<char>(179);
constexpr char kBottomLeft = static_cast<char>(192);
constexpr char kBottomRight = static_cast<char>(217);
constexpr char kDividerLeft = static_cast<char>(195);
constexpr char kDividerRight = static_cast<char>(180);
constexpr char kShadow = static_cast<char>(219);

// Glyph by glyph, as put_text lays out one-character texts.
void put_glyphs(Console& console, char glyph, int count) {
    // One character without a closing zero, so its length is passed along with it.
    const char text[1] = {glyph};
    for (int i = 0; i < count; ++i) console.put_text({text, 1});
}
}  // namespace

void draw_panel(Console& console, const PanelBox& box, const PanelColors& colors) {
    // The cells between the two side edges. With left_col 3 and span 35 there are 36 of them,
    // columns 4 to 39, and the right edge is column 40.
    const int inner = box.span + 1;
    const ColorPair frame{colors.normal.fg, colors.panel_bg};
    const ColorPair shadow{colors.shadow_fg, colors.normal.bg};
    console.set_color(frame);

    console.locate(box.top_row, box.left_col);
    put_glyphs(console, kTopLeft, 1);
    put_glyphs(console, kHorizontal, inner);
    console.put_line(std::string(1, kTopRight));

    // Runs on to the bottom row as well: the edge drawn afterwards replaces its sides and blanks,
    // but its shadow cell stays.
    for (int row = box.top_row + 1; row <= box.bottom_row; ++row) {
        console.locate(row, box.left_col);
        put_glyphs(console, kVertical, 1);
        put_glyphs(console, ' ', inner);
        put_glyphs(console, kVertical, 1);
        console.set_color(shadow);
        put_glyphs(console, kShadow, 1);
        // Back to the frame pair, or the next row's sides and face would take the shadow's
        // colours.
        console.set_color(frame);
    }

    console.locate(box.bottom_row, box.left_col);
    put_glyphs(console, kBottomLeft, 1);
    put_glyphs(console, kHorizontal, inner);
    console.put_line(std::string(1, kBottomRight));

    // Starts one column in and ends under the side shadow: for left_col 3 and span 35, 38 glyphs
    // fill columns 4 to 41.
    console.locate(box.bottom_row + 1, box.left_col + 1);
    console.set_color(shadow);
    put_glyphs(console, kShadow, box.span + 3);

    console.set_color(frame);
    // Drawn after the body, whose blanks would otherwise wipe it out; its end glyphs replace the
    // side edges on that row.
    console.locate(box.bottom_row - 2, box.left_col);
    put_glyphs(console, kDividerLeft, 1);
    put_glyphs(console, kHorizontal, inner);
    put_glyphs(console, kDividerRight, 1);

    console.set_color(colors.normal);
}

void draw_user_panel(Console& console, const UserColors& colors, const PanelBox& box) {
    draw_panel(console, box,
               {.normal = colors.pair(), .shadow_fg = kShadowFg, .panel_bg = kPanelBg});
}

}  // namespace merivs
