/*
 * Turns key presses into one edited line, holding it as 32-bit characters whichever kind of text
 * it came from, and converting only at the edges: on the way in, for each cell drawn, and on the
 * way out. The edit loop waits for a key, changes the characters and the cursor index, and has the
 * line repainted from its first character. Screen places are worked out afresh from the start
 * position and an index, so the start row has to follow when the screen scrolls.
 */
#include "toolkit/line_editor.h"

#include <algorithm>

#include "toolkit/cp437.h"
#include "toolkit/failure.h"
#include "toolkit/keys.h"
#include "toolkit/utf8.h"

namespace merivs {

namespace {
constexpr char kCarriageReturn = '\r';
constexpr char kEscapeChar = '\x1b';
constexpr char kBackspaceChar = '\b';
constexpr char kCtrlCChar = '\x03';
// What a byte that is not UTF-8 stands for.
constexpr char32_t kReplacementCharacter = 0xFFFD;

std::u32string characters_of(std::string_view text, TextKind kind) {
    std::u32string characters;
    if (kind == TextKind::kCodePage437) {
        // Going through unsigned char keeps bytes from 0x80 up at 128 to 255; a signed char would
        // widen to a huge code point.
        for (const char c : text) characters.push_back(static_cast<unsigned char>(c));
        return characters;
    }
    // The loop has no step of its own, as decoding moves `pos` on.
    for (std::size_t pos = 0; pos < text.size();)
        characters.push_back(utf8::next_code_point(text, pos).value_or(kReplacementCharacter));
    return characters;
}

std::string text_of(const std::u32string& characters, TextKind kind) {
    std::string text;
    for (const char32_t c : characters) {
        if (kind == TextKind::kCodePage437) {
            text.push_back(static_cast<char>(c));
        } else {
            utf8::append(text, c);
        }
    }
    return text;
}

// The screen byte a character shows as; "?" for one code page 437 lacks or
// shows only as a control code, as the reports show it.
unsigned char cell_of(char32_t c, TextKind kind) {
    if (kind == TextKind::kCodePage437) return static_cast<unsigned char>(c);
    const std::optional<std::uint8_t> code = cp437::from_unicode(c);
    return code && *code >= ' ' && *code != 0x7F ? *code : '?';
}

// The character a typed key (a code page 437 byte) stands for.
char32_t typed_character(char key, TextKind kind) {
    const auto code = static_cast<unsigned char>(key);
    return kind == TextKind::kCodePage437 ? code : cp437::to_unicode(code);
}

}  // namespace

// Counts cells from column 1 of the start row: from row 10, column 75, index 6 gives offset 80, so
// row 11, column 1. The row may lie below the screen, which callers must handle.
CursorPosition LineEditor::position(std::size_t index) const {
    const std::size_t offset = static_cast<std::size_t>(start_.col - 1) + index;
    return CursorPosition{start_.row + static_cast<int>(offset / Screen::kCols),
                          static_cast<int>(offset % Screen::kCols) + 1};
}

std::size_t LineEditor::capacity() const {
    // On row 25, which never scrolls, the line cannot wrap.
    if (start_.row == Screen::kRows || room_ == LineRoom::kOneRow)
        return static_cast<std::size_t>(std::max(0, Screen::kCols - start_.col + 1));
    // Holds for the whole edit, since scrolling only lowers the start row and so never brings it
    // to the bottom row.
    return static_cast<std::size_t>(kMaxLength);
}

// Repaints the whole line; `old_length` is the length before the change, so that cells a shorter
// text no longer covers are blanked.
void LineEditor::draw(std::size_t old_length) {
    for (std::size_t i = 0; i < std::max(text_.size(), old_length); ++i) {
        CursorPosition at = position(i);
        // A line on row 25 never wraps, so it never scrolls the rows above.
        while (start_.row < Screen::kRows && at.row > Screen::kScrollRows && i < text_.size()) {
            // The text already drawn moves up with the screen, so the start row moves too and the
            // place is worked out again. Blanks past the text never cause a scroll.
            console_.scroll_up();
            --start_.row;
            at = position(i);
        }
        if (at.row > Screen::kRows) continue;
        const unsigned char c = i < text_.size() ? cell_of(text_[i], kind_) : ' ';
        if (!selected_) {
            console_.put_cell(at, c);
            continue;
        }
        const ColorPair normal{static_cast<std::int16_t>(console_.fg()),
                               static_cast<std::int16_t>(console_.bg())};
        // A background takes only 0 to 15, so a foreground of 23 becomes background 7. The normal
        // pair is put back after each cell, as the next one reads it again.
        console_.set_color(normal.bg, normal.fg % 16);
        console_.put_cell(at, c);
        console_.set_color(normal);
    }
}

void LineEditor::end_selection() {
    if (!selected_) return;
    selected_ = false;
    draw(text_.size());
}

void LineEditor::place_cursor(std::size_t index) {
    if (text_.empty()) {
        console_.place_cursor(start_);
        return;
    }
    // The cursor just after a text that ends at column 80 waits there.
    if (index == text_.size()) {
        // Taken from the last character, because the place of `index` itself would be column 1 of
        // the next row when the text fills its row.
        const CursorPosition last = position(index - 1);
        console_.place_cursor({last.row, last.col + 1});
        return;
    }
    const CursorPosition at = position(index);
    console_.place_cursor({std::min(at.row, Screen::kRows), at.col});
}

std::string LineEditor::edit(std::string_view offered) {
    start_ = console_.cursor_position();
    text_ = characters_of(offered, kind_);
    if (text_.size() > capacity()) text_.resize(capacity());
    selected_ = !text_.empty();
    if (selected_) draw(0);
    std::size_t cursor = text_.size();
    console_.show_cursor(true);
    for (;;) {
        place_cursor(cursor);
        const std::string key = console_.wait_key();
        // These keys act on the offered text, so it is repainted in normal colours before they do.
        if (key == keys::kLeft || key == keys::kRight || key == keys::kHome || key == keys::kEnd ||
            key == keys::kDelete || key == keys::kInsert || key == keys::kBackspace ||
            key == keys::kEnter || key == keys::kCtrlC)
            end_selection();
        if (selected_ && key.size() == 1 && static_cast<unsigned char>(key[0]) >= ' ') {
            // The first character typed replaces the offered text whole.
            selected_ = false;
            // The character itself is inserted further down, into the line now empty.
            const std::size_t offered_length = text_.size();
            text_.clear();
            cursor = 0;
            draw(offered_length);
        }
        const std::size_t old_length = text_.size();
        if (keys::is_extended(key)) {
            if (key == keys::kLeft && cursor > 0) --cursor;
            if (key == keys::kRight && cursor < text_.size()) ++cursor;
            if (key == keys::kHome) cursor = 0;
            if (key == keys::kEnd) cursor = text_.size();
            if (key == keys::kDelete && cursor < text_.size()) {
                text_.erase(cursor, 1);
                draw(old_length);
            }
            continue;
        }
        if (key.size() != 1) continue;
        const char c = key[0];
        if (c == kCarriageReturn) break;
        if (c == kCtrlCChar) {
            // The console is left as after ENTER, with the cursor past the text and hidden, before
            // the exception leaves.
            place_cursor(text_.size());
            console_.show_cursor(false);
            throw Failure::break_requested();
        }
        if (c == kEscapeChar) {
            // Cleared before drawing, or the blanks would be painted in reverse.
            selected_ = false;
            text_.clear();
            cursor = 0;
            draw(old_length);
        } else if (c == kBackspaceChar) {
            if (cursor == 0) continue;
            text_.erase(--cursor, 1);
            draw(old_length);
        } else if (static_cast<unsigned char>(c) >= ' ' && text_.size() < capacity()) {
            // Inserts at the cursor and shifts the rest right; a full line ignores the key.
            text_.insert(cursor++, 1, typed_character(c, kind_));
            draw(old_length);
        }
    }
    place_cursor(text_.size());
    console_.show_cursor(false);
    return text_of(text_, kind_);
}

}  // namespace merivs
