/*
 * Keeps a cursor and a list of blank-filled rows that grows when a character is written below its
 * end. Text goes through put_char, which wraps just before a character that has no column left,
 * not after the one that filled the row.
 */
#include "reports/text_page.h"

#include <algorithm>
#include <cstddef>

namespace merivs {

namespace {

bool is_line_break(char c) {
    return c == '\r' || c == '\n';
}

}  // namespace

void TextPage::locate(std::optional<int> row, std::optional<int> col) {
    row_ = row.value_or(row_);
    col_ = col.value_or(col_);
}

void TextPage::line_break() {
    ++row_;
    col_ = 1;
}

void TextPage::put_char(char c) {
    if (is_line_break(c)) {
        line_break();
        return;
    }
    if (col_ > width_) line_break();
    if (rows_.size() < static_cast<std::size_t>(row_))
        rows_.resize(static_cast<std::size_t>(row_),
                     std::string(static_cast<std::size_t>(width_), ' '));
    rows_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(col_ - 1)] =
        c == 0 ? ' ' : c;
    ++col_;
}

void TextPage::put_text(std::string_view text) {
    // The fit rule looks at the text up to its first line break.
    const std::size_t run = std::min(text.size(), text.find_first_of("\r\n"));
    // At width 80 and column 75 there is room for 6 characters. A run of 7 starts on a new row,
    // but not from column 1, where a new row would give no more room.
    const auto room = static_cast<std::size_t>(width_ + 1 - col_);
    if (run > room && col_ != 1) line_break();
    put_run(text);
}

void TextPage::put_run(std::string_view text) {
    for (const char c : text) put_char(c);
}

void TextPage::tab_to(int col) {
    if (col_ > col) line_break();
    while (col_ < col) put_char(' ');
}

std::string TextPage::row(int row) const {
    if (row < 1 || row > rows_used()) return std::string(static_cast<std::size_t>(width_), ' ');
    return rows_[static_cast<std::size_t>(row - 1)];
}

}  // namespace merivs
