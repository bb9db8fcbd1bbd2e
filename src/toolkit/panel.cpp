#include "toolkit/panel.h"

#include <string>

#include "toolkit/console.h"
#include "toolkit/user_colors.h"

namespace merivs {

namespace {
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
    const char text[1] = {glyph};
    for (int i = 0; i < count; ++i) console.put_text({text, 1});
}
}  // namespace

void draw_panel(Console& console, int left_col, int span, int top_row, int bottom_row,
                int normal_fg, int normal_bg, int shadow_fg, int /*spare_color*/, int panel_bg) {
    const int inner = span + 1;
    console.set_color(normal_fg, panel_bg);

    console.locate(top_row, left_col);
    put_glyphs(console, kTopLeft, 1);
    put_glyphs(console, kHorizontal, inner);
    console.put_line(std::string(1, kTopRight));

    for (int row = top_row + 1; row <= bottom_row; ++row) {
        console.locate(row, left_col);
        put_glyphs(console, kVertical, 1);
        put_glyphs(console, ' ', inner);
        put_glyphs(console, kVertical, 1);
        console.set_color(shadow_fg, normal_bg);
        put_glyphs(console, kShadow, 1);
        console.set_color(normal_fg, panel_bg);
    }

    console.locate(bottom_row, left_col);
    put_glyphs(console, kBottomLeft, 1);
    put_glyphs(console, kHorizontal, inner);
    console.put_line(std::string(1, kBottomRight));

    console.locate(bottom_row + 1, left_col + 1);
    console.set_color(shadow_fg, normal_bg);
    put_glyphs(console, kShadow, span + 3);

    console.set_color(normal_fg, panel_bg);
    console.locate(bottom_row - 2, left_col);
    put_glyphs(console, kDividerLeft, 1);
    put_glyphs(console, kHorizontal, inner);
    put_glyphs(console, kDividerRight, 1);

    console.set_color(normal_fg, normal_bg);
}

void draw_user_panel(Console& console, const UserColors& colors, int left_col, int span,
                     int top_row, int bottom_row) {
    draw_panel(console, left_col, span, top_row, bottom_row, colors.user_fg, colors.user_bg, 0, 7,
               15);
}

}  // namespace merivs
