#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "toolkit/console.h"

namespace merivs {

// What a line of text is made of.
enum class TextKind {
    kCodePage437,  // one byte a character, as the screen shows it
    kUtf8,         // Unicode characters, as files and file names hold them
};

// Where a line may go as it grows.
enum class LineRoom {
    kWrapping,  // on to the next rows, up to LineEditor::kMaxLength characters
    kOneRow,    // to the end of its row, which leaves the rows below as they are
};

// The line a user types on the console, edited where the cursor stands: up
// to 255 characters that wrap at column 80, the rows above scrolling away as
// it grows near the bottom (on row 25, which never scrolls, it cannot
// wrap). Left, Right, Home, End, Delete and Backspace edit, ESC empties the
// line, ENTER ends it, Ctrl+C throws Failure::break_requested(). The cursor
// is shown while it edits and ends just after the text.
//
// An offered text starts the line selected, shown in the reverse of the
// current colours with the cursor after it: ENTER keeps it, the first
// character typed replaces it whole, and the editing keys (Left, Right,
// Home, End, Backspace, Delete, Insert) end the selection and edit it.
//
// The line is code page 437 bytes, each typed key one of them, or UTF-8
// text (TextKind::kUtf8): each of its characters shown as its code page 437
// byte, or "?" where the code page lacks it, and each typed key the
// character its byte shows. An edit changes the characters where it is
// made, so a character the screen cannot show stays until it is deleted.
class LineEditor {
  public:
    static constexpr int kMaxLength = 255;

    explicit LineEditor(Console& console, TextKind kind = TextKind::kCodePage437,
                        LineRoom room = LineRoom::kWrapping)
        : console_(console), kind_(kind), room_(room) {}

    // The line exactly as typed, starting from `offered`, both of the editor's kind.
    std::string edit(std::string_view offered = {});

  private:
    CursorPosition position(std::size_t index) const;
    std::size_t capacity() const;
    void draw(std::size_t old_length);
    void end_selection();
    void place_cursor(std::size_t index);

    Console& console_;
    TextKind kind_;
    LineRoom room_;
    CursorPosition start_{1, 1};
    // The characters: code page 437 bytes, or Unicode code points.
    std::u32string text_;
    bool selected_ = false;
};

}  // namespace merivs
