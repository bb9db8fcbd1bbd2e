/*
 * Keeps the screen as a grid of cells and draws into it; the display sees nothing until present.
 * Text passes from put_text through put_run and put_char to put_cell, which stores the character
 * in the current colours. A full row leaves the cursor waiting at column 81, and the next
 * character makes the break. The key calls decide when drawn output is shown.
 */
#include "toolkit/console.h"

#include <algorithm>

#include "toolkit/failure.h"

namespace merivs {

namespace {
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr int kPendingWrapCol = Screen::kCols + 1;

bool is_line_break(char c) {
    return c == kCarriageReturn || c == kLineFeed;
}

}  // namespace

Console::Console(KeySource& keys, Display& display, PrinterPort& printer, FileStore& files)
    : keys_(keys), display_(display), printer_(printer), files_(files) {
    screen_.fill(blank());
}

void Console::check_position(int row, int col) const {
    if (row < 1 || row > Screen::kRows || col < 1 || col > Screen::kCols)
        throw Failure(failure::kIllegalFunctionCall);
}

void Console::locate(std::optional<int> row, std::optional<int> col) {
    const int new_row = row.value_or(row_);
    const int new_col = col.value_or(col_);
    // An omitted column is not checked, since it may be 81, the valid wait after column 80.
    // Checking comes before assigning, so a throw leaves the cursor where it was.
    check_position(new_row, col ? new_col : 1);
    row_ = new_row;
    col_ = new_col;
}

void Console::set_color(int fg, int bg) {
    if (!accepts_color(fg, bg)) throw Failure(failure::kIllegalFunctionCall);
    fg_ = fg;
    bg_ = bg;
}

Cell Console::blank() const {
    return Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
}

void Console::line_break() {
    // Row 25 lies outside the scrolling rows: a break there also scrolls and puts the cursor on
    // row 24.
    if (row_ >= Screen::kScrollRows) {
        scroll_up();
        row_ = Screen::kScrollRows;
    } else {
        ++row_;
    }
    col_ = 1;
}

void Console::settle_pending_wrap() {
    if (col_ == kPendingWrapCol) line_break();
}

void Console::put_char(unsigned char c) {
    // A break character is handled before the pending wrap, so a full row followed by one moves
    // down one row, not two.
    if (is_line_break(static_cast<char>(c))) {
        line_break();
        return;
    }
    settle_pending_wrap();
    put_cell({row_, col_}, c);
    ++col_;
}

void Console::put_text(std::string_view text) {
    // The fit rule looks at the text up to its first line break.
    const std::size_t run = std::min(text.size(), text.find_first_of("\r\n"));
    // At column 71 there is room for 10 characters: a run of 10 stays and one of 11 moves to the
    // next row. At column 81 the room is 0.
    const auto room = static_cast<std::size_t>(kPendingWrapCol - col_);
    if (run > room && col_ != 1) line_break();
    put_run(text);
}

void Console::put_run(std::string_view text) {
    for (char c : text) put_char(static_cast<unsigned char>(c));
}

void Console::put_line(std::string_view text) {
    put_text(text);
    line_break();
}

void Console::clear_screen() {
    screen_.fill(blank());
    row_ = 1;
    col_ = 1;
    mark_drawn();
}

void Console::tab_to(int col) {
    check_position(1, col);
    // From column 10, a tab to 20 writes blanks in columns 10 to 19 and erases what stood there.
    if (col_ > col) line_break();
    while (col_ < col) put_char(' ');
}

int Console::char_at(int row, int col) const {
    check_position(row, col);
    const int code = screen_.at(row, col).ch;
    return code == 0 ? ' ' : code;
}

int Console::cursor_row() const {
    if (col_ != kPendingWrapCol) return row_;
    // Reports where the next character will go without making the break: waiting on row 5 gives
    // row 6, and on row 24 it stays 24, because the screen will scroll.
    return row_ >= Screen::kScrollRows ? Screen::kScrollRows : row_ + 1;
}

int Console::cursor_col() const {
    return col_ == kPendingWrapCol ? 1 : col_;
}

void Console::present() {
    display_.present(screen_, cursor_row(), cursor_col(), cursor_visible_);
    dirty_ = false;
    last_present_ = std::chrono::steady_clock::now();
}

void Console::present_if_due() {
    // Both conditions are needed: something was drawn, and at least 20 ms have passed since the
    // last frame.
    if (dirty_ && std::chrono::steady_clock::now() - last_present_ >= kOutputFlushInterval)
        present();
}

std::string Console::poll_key() {
    present_if_due();
    return keys_.poll_key();
}

std::string Console::wait_key() {
    std::string key = poll_key();
    if (!key.empty()) return key;
    // Shown regardless of dirty_, because locate and show_cursor change the cursor without setting
    // that flag.
    present();
    return keys_.wait_key();
}

void Console::place_cursor(CursorPosition at) {
    // Column 81 is checked as 80, so the line editor can put back a waiting cursor.
    check_position(at.row, at.col == kPendingWrapCol ? Screen::kCols : at.col);
    row_ = at.row;
    col_ = at.col;
}

void Console::put_cell(CursorPosition at, unsigned char c) {
    // Column 81 is rejected here, which is why put_char settles the wrap before it calls this.
    check_position(at.row, at.col);
    screen_.at(at.row, at.col) =
        Cell{c, static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
    mark_drawn();
}

void Console::scroll_up() {
    // The cursor stays on its row; line_break sets the row itself.
    screen_.scroll_up(blank());
    mark_drawn();
}

}  // namespace merivs
