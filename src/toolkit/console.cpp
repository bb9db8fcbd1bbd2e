#include "toolkit/console.h"

#include <algorithm>

#include "toolkit/failure.h"
#include "toolkit/keys.h"

namespace merivs {

namespace {
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEscapeChar = '\x1b';
constexpr char kBackspaceChar = '\b';
constexpr char kCtrlCChar = '\x03';
constexpr int kPendingWrapCol = Screen::kCols + 1;

bool is_line_break(char c) {
    return c == kCarriageReturn || c == kLineFeed;
}

// What read_field makes of an edited line; nullopt when it is refused.
std::optional<std::string> apply_answer_rules(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return std::string{};
    if (line[first] == '"') {
        const std::size_t close = line.find('"', first + 1);
        if (close == std::string::npos) return line.substr(first + 1);
        if (line.find_first_not_of(' ', close + 1) != std::string::npos) return std::nullopt;
        return line.substr(first + 1, close - first - 1);
    }
    std::string answer = line.substr(first, line.find_last_not_of(' ') - first + 1);
    if (answer.find(',') != std::string::npos) return std::nullopt;
    return answer;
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
    if (row_ >= Screen::kScrollRows) {
        screen_.scroll_up(blank());
        row_ = Screen::kScrollRows;
        mark_drawn();
    } else {
        ++row_;
    }
    col_ = 1;
}

void Console::settle_pending_wrap() {
    if (col_ == kPendingWrapCol) line_break();
}

void Console::put_char(unsigned char c) {
    if (is_line_break(static_cast<char>(c))) {
        line_break();
        return;
    }
    settle_pending_wrap();
    screen_.at(row_, col_) =
        Cell{c, static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
    ++col_;
    mark_drawn();
}

void Console::put_text(std::string_view text) {
    // The fit rule looks at the text up to its first line break.
    const std::size_t run = std::min(text.size(), text.find_first_of("\r\n"));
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
    present();
    return keys_.wait_key();
}

std::string Console::read_raw_line(std::string_view prompt) {
    std::string text(prompt);
    text += "? ";
    put_text(text);
    std::string line = edit_line();
    line_break();
    return line;
}

std::string Console::read_field(std::string_view prompt) {
    for (;;) {
        std::optional<std::string> answer = apply_answer_rules(read_raw_line(prompt));
        if (answer) return *answer;
        line_break();
        put_line("Redo from start");
    }
}

Console::EditPosition Console::edit_position(std::size_t index) const {
    const std::size_t offset = static_cast<std::size_t>(edit_col_ - 1) + index;
    return EditPosition{edit_row_ + static_cast<int>(offset / Screen::kCols),
                        static_cast<int>(offset % Screen::kCols) + 1};
}

std::size_t Console::edit_capacity() const {
    // On row 25, which never scrolls, the line cannot wrap.
    if (edit_row_ == Screen::kRows)
        return static_cast<std::size_t>(std::max(0, Screen::kCols - edit_col_ + 1));
    return static_cast<std::size_t>(kMaxFieldLength);
}

void Console::draw_edit(const std::string& text, std::size_t old_length) {
    for (std::size_t i = 0; i < std::max(text.size(), old_length); ++i) {
        EditPosition at = edit_position(i);
        // A line on row 25 never wraps, so it never scrolls the rows above.
        while (edit_row_ < Screen::kRows && at.row > Screen::kScrollRows && i < text.size()) {
            screen_.scroll_up(blank());
            --edit_row_;
            at = edit_position(i);
        }
        if (at.row > Screen::kRows) continue;
        const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
        screen_.at(at.row, at.col) =
            Cell{c, static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
    }
    mark_drawn();
}

void Console::place_edit_cursor(std::size_t index, std::size_t length) {
    if (length == 0) {
        row_ = edit_row_;
        col_ = edit_col_;
        return;
    }
    // The cursor just after a text that ends at column 80 waits there.
    if (index == length) {
        const EditPosition last = edit_position(index - 1);
        row_ = last.row;
        col_ = last.col + 1;
        return;
    }
    const EditPosition at = edit_position(index);
    row_ = std::min(at.row, Screen::kRows);
    col_ = at.col;
}

std::string Console::edit_line() {
    edit_row_ = row_;
    edit_col_ = col_;
    std::string text;
    std::size_t cursor = 0;
    cursor_visible_ = true;
    for (;;) {
        place_edit_cursor(cursor, text.size());
        const std::string key = wait_key();
        const std::size_t old_length = text.size();
        if (keys::is_extended(key)) {
            if (key == keys::kLeft && cursor > 0) --cursor;
            if (key == keys::kRight && cursor < text.size()) ++cursor;
            if (key == keys::kHome) cursor = 0;
            if (key == keys::kEnd) cursor = text.size();
            if (key == keys::kDelete && cursor < text.size()) {
                text.erase(cursor, 1);
                draw_edit(text, old_length);
            }
            continue;
        }
        if (key.size() != 1) continue;
        const char c = key[0];
        if (c == kCarriageReturn) break;
        if (c == kCtrlCChar) {
            place_edit_cursor(text.size(), text.size());
            cursor_visible_ = false;
            throw Failure::break_requested();
        }
        if (c == kEscapeChar) {
            text.clear();
            cursor = 0;
            draw_edit(text, old_length);
        } else if (c == kBackspaceChar) {
            if (cursor == 0) continue;
            text.erase(--cursor, 1);
            draw_edit(text, old_length);
        } else if (static_cast<unsigned char>(c) >= ' ' && text.size() < edit_capacity()) {
            text.insert(cursor++, 1, c);
            draw_edit(text, old_length);
        }
    }
    place_edit_cursor(text.size(), text.size());
    cursor_visible_ = false;
    return text;
}

}  // namespace merivs
