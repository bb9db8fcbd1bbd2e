#include "platform/frame_renderer.h"

#include <algorithm>
#include <cstdint>

#include "toolkit/cp437.h"
#include "toolkit/vga_palette.h"

namespace merivs {

namespace {

constexpr char kBlank = ' ';
// Writing through unchanged cells beats a cursor move only for short gaps.
constexpr int kMaxRewrite = 8;

// DOS colour order (blue before red) to ANSI order (red before blue).
constexpr auto kAnsiIndex = std::to_array({0, 4, 2, 6, 1, 5, 3, 7});
static_assert(kAnsiIndex.size() == 8, "an entry for every colour");

// A cell as it looks: code 0 shows as a blank, backgrounds show modulo 8,
// and a blank looks the same whatever its foreground (kept as 0).
Cell shown_look(const Cell& cell) {
    Cell look;
    look.ch = cell.ch == 0 ? kBlank : cell.ch;
    look.bg = static_cast<std::uint8_t>(cell.bg & 7);
    look.fg = look.ch == kBlank ? 0 : static_cast<std::uint8_t>(cell.fg & 31);
    return look;
}

void append_number(std::string& out, int n) {
    out += std::to_string(n);
}

// "ESC [ n X", with n left out when it is 1.
void append_count_sequence(std::string& out, int n, char final_byte) {
    out += "\x1b[";
    if (n != 1) append_number(out, n);
    out += final_byte;
}

void append_cup(std::string& out, int row, int col) {
    out += "\x1b[";
    if (row != 1 || col != 1) append_number(out, row);
    if (col != 1) {
        out += ';';
        append_number(out, col);
    }
    out += 'H';
}

void append_rgb(std::string& out, const Rgb& rgb) {
    append_number(out, rgb.r);
    out += ';';
    append_number(out, rgb.g);
    out += ';';
    append_number(out, rgb.b);
}

}  // namespace

void FrameRenderer::show_rows(int rows) {
    const int clamped = std::clamp(rows, 1, Screen::kRows);
    if (clamped == rows_) return;
    rows_ = clamped;
    invalidate();
}

void FrameRenderer::invalidate() {
    shown_valid_ = false;
    pen_ = Pen{};
    cursor_row_ = 0;
    cursor_col_ = 0;
    cursor_shown_.reset();
}

std::string FrameRenderer::render(const Screen& screen, int row, int col, bool cursor_visible) {
    std::string out;
    if (!shown_valid_) {
        // Clear, so the part of a larger terminal beyond 80x25 shows nothing.
        out += "\x1b[0m\x1b[2J";
        pen_ = Pen{};
    }
    for (int r = 1; r <= rows_; ++r) {
        for (int c = 1; c <= Screen::kCols; ++c) {
            const Cell& cell = screen.at(r, c);
            const Cell look = shown_look(cell);
            Cell& shown = shown_[static_cast<std::size_t>((r - 1) * Screen::kCols + (c - 1))];
            if (shown_valid_ && look == shown) continue;
            move_to(out, r, c);
            set_pen(out, look, cell.fg);
            out += cp437::to_utf8(look.ch);
            shown = look;
            cursor_row_ = r;
            cursor_col_ = c < Screen::kCols ? c + 1 : 0;
        }
    }
    shown_valid_ = true;
    update_cursor(out, row, col, cursor_visible);
    return out;
}

void FrameRenderer::update_cursor(std::string& out, int row, int col, bool visible) {
    if (visible && row > rows_) visible = false;
    if (visible) {
        const int r = std::clamp(row, 1, Screen::kRows);
        const int c = std::clamp(col, 1, Screen::kCols);
        move_to(out, r, c);
        cursor_row_ = r;
        cursor_col_ = c;
        if (cursor_shown_ != true) out += "\x1b[?25h";
    } else if (cursor_shown_ != false) {
        out += "\x1b[?25l";
    }
    cursor_shown_ = visible;
}

// Picks the shortest of: an absolute move, a move along the row, a carriage
// return (and line feed) followed by a move along the row.
void FrameRenderer::move_to(std::string& out, int row, int col) const {
    if (cursor_row_ == row && cursor_col_ == col) return;
    std::string best;
    append_cup(best, row, col);
    auto consider = [&best](const std::string& candidate) {
        if (candidate.size() < best.size()) best = candidate;
    };
    if (cursor_row_ == row && cursor_col_ != 0) {
        std::string along;
        append_horizontal(along, row, cursor_col_, col);
        consider(along);
    }
    // Line feed never scrolls here: the last row shown is never left downwards.
    if (cursor_row_ != 0 && (cursor_row_ == row || cursor_row_ + 1 == row)) {
        std::string from_start = cursor_row_ == row ? "\r" : "\r\n";
        append_horizontal(from_start, row, 1, col);
        consider(from_start);
    }
    out += best;
}

void FrameRenderer::append_horizontal(std::string& out, int row, int from_col, int to_col) const {
    if (to_col < from_col) {
        append_count_sequence(out, from_col - to_col, 'D');
        return;
    }
    if (to_col == from_col) return;
    std::string forward;
    append_count_sequence(forward, to_col - from_col, 'C');
    if (to_col - from_col <= kMaxRewrite) {
        // The cells on the way already show what they should, so writing
        // them again in the current colours changes nothing.
        std::string rewrite;
        bool possible = true;
        for (int c = from_col; c < to_col && possible; ++c) {
            possible = can_rewrite(shown_at(row, c));
            rewrite += cp437::to_utf8(shown_at(row, c).ch);
        }
        if (possible && rewrite.size() < forward.size()) forward = rewrite;
    }
    out += forward;
}

bool FrameRenderer::can_rewrite(const Cell& shown) const {
    if (!pen_.known || pen_.bg != shown.bg) return false;
    if (shown.ch == kBlank) return true;
    return pen_.fg == (shown.fg & 15) && pen_.blink == (shown.fg >= 16);
}

void FrameRenderer::set_pen(std::string& out, const Cell& shown, int raw_fg) {
    Pen want = pen_;
    want.known = true;
    want.bg = shown.bg;
    if (shown.ch != kBlank) {
        want.fg = shown.fg & 15;
        want.blink = shown.fg >= 16;
    } else if (!pen_.known) {
        // A blank needs only its background; take the cell's own foreground
        // as the likeliest for the text that follows.
        want.fg = raw_fg & 15;
        want.blink = false;
    }
    if (pen_.known && want.fg == pen_.fg && want.blink == pen_.blink && want.bg == pen_.bg) return;

    out += "\x1b[";
    bool first = true;
    auto separate = [&]() {
        if (!first) out += ';';
        first = false;
    };
    if (!pen_.known) {
        separate();
        out += '0';
    }
    // After the reset ("0") blinking is off.
    const bool blink_changes = pen_.known ? want.blink != pen_.blink : want.blink;
    if (blink_changes) {
        separate();
        out += want.blink ? "5" : "25";
    }
    if (want.fg != pen_.fg || !pen_.known) {
        separate();
        append_fg(out, want.fg);
    }
    if (want.bg != pen_.bg || !pen_.known) {
        separate();
        append_bg(out, want.bg);
    }
    out += 'm';
    pen_ = want;
}

void FrameRenderer::append_fg(std::string& out, int fg) const {
    if (mode_ == ColorMode::kTrueColor) {
        out += "38;2;";
        append_rgb(out, kVgaPalette[static_cast<std::size_t>(fg)]);
    } else {
        append_number(out, (fg < 8 ? 30 : 90) + kAnsiIndex[static_cast<std::size_t>(fg & 7)]);
    }
}

void FrameRenderer::append_bg(std::string& out, int bg) const {
    if (mode_ == ColorMode::kTrueColor) {
        out += "48;2;";
        append_rgb(out, kVgaPalette[static_cast<std::size_t>(bg)]);
    } else {
        append_number(out, 40 + kAnsiIndex[static_cast<std::size_t>(bg)]);
    }
}

}  // namespace merivs
