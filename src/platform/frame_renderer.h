#pragma once

#include <array>
#include <optional>
#include <string>

#include "toolkit/screen.h"

namespace merivs {

// How colours reach the terminal: its 16 palette colours, or 24-bit
// values giving the exact VGA colours.
enum class ColorMode { kPalette16, kTrueColor };

// Turns screens into the bytes an xterm-compatible terminal needs to show
// them. It remembers the frame last sent, the colours in effect and where the
// terminal's cursor stands, and sends only the cells whose look changed, with
// the cheapest cursor moves and colour changes it finds. The terminal must
// have autowrap off, at least 80 columns, and at least as many rows as it
// is told to show.
class FrameRenderer {
  public:
    explicit FrameRenderer(ColorMode mode = ColorMode::kPalette16) : mode_(mode) {}

    // The bytes that change the terminal from the last frame to `screen`,
    // leaving the cursor shown at row, col when `cursor_visible` and hidden
    // otherwise. A frame that looks the same gives no bytes.
    std::string render(const Screen& screen, int row, int col, bool cursor_visible);

    // Shows only rows 1..`rows` of every screen from now on (24 on a
    // terminal of 24 rows, 25 by default); the cursor is hidden while it
    // stands below them.
    void show_rows(int rows);

    // Forgets what the terminal shows (new, resized, resumed, drawn over):
    // the next render clears it and repaints every cell.
    void invalidate();

  private:
    // The colours in effect on the terminal; unknown until first set.
    struct Pen {
        bool known = false;
        int fg = 0;  // 0..15
        bool blink = false;
        int bg = 0;  // 0..7
    };

    void move_to(std::string& out, int row, int col) const;
    void append_horizontal(std::string& out, int row, int from_col, int to_col) const;
    bool can_rewrite(const Cell& shown) const;
    void set_pen(std::string& out, const Cell& shown, int raw_fg);
    void append_fg(std::string& out, int fg) const;
    void append_bg(std::string& out, int bg) const;
    void update_cursor(std::string& out, int row, int col, bool visible);
    const Cell& shown_at(int row, int col) const {
        return shown_[static_cast<std::size_t>((row - 1) * Screen::kCols + (col - 1))];
    }

    ColorMode mode_;
    int rows_ = Screen::kRows;
    // The look of every cell as the terminal shows it (see shown_look).
    std::array<Cell, Screen::kRows * Screen::kCols> shown_{};
    bool shown_valid_ = false;
    Pen pen_;
    // Terminal cursor; 0 when unknown (after writing column 80 it may stand
    // on column 80 or 81, depending on the terminal's width).
    int cursor_row_ = 0;
    int cursor_col_ = 0;
    std::optional<bool> cursor_shown_;
};

}  // namespace merivs
