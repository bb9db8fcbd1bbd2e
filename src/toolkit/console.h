#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/color_pair.h"
#include "toolkit/devices.h"
#include "toolkit/printer_stream.h"
#include "toolkit/screen.h"

namespace merivs {

// A cursor position as the console holds it: column 81 is the wait after
// column 80, before the next character goes to the next row.
struct CursorPosition {
    int row;
    int col;
};

// The text console every screen draws on: an 80x25 colour screen with a
// cursor and current colours, the keyboard, the printer stream and the files.
// Positions are 1-based. Bad positions and colours throw
// Failure("Illegal function call").
class Console {
  public:
    Console(KeySource& keys, Display& display, PrinterPort& printer, FileStore& files);

    // An omitted coordinate keeps its value.
    void locate(std::optional<int> row, std::optional<int> col);
    void set_color(int fg, int bg);
    void set_color(ColorPair colors) { set_color(colors.fg, colors.bg); }
    // Whether set_color takes the pair: foreground 0..31, background 0..15.
    static bool accepts_color(int fg, int bg) { return fg >= 0 && fg <= 31 && bg >= 0 && bg <= 15; }
    int fg() const { return fg_; }
    int bg() const { return bg_; }

    // Writes at the cursor. A text too long for the rest of the row starts
    // on the next row unless the cursor is at column 1; CR and LF break the line.
    void put_text(std::string_view text);
    // put_text, then a line break.
    void put_line(std::string_view text = {});
    // Writes at the cursor without the fit rule of put_text (formatted figures).
    void put_run(std::string_view text);
    void line_break();
    void clear_screen();
    // Blanks up to `col`; when the cursor is already past it, a line break first.
    void tab_to(int col);

    // The character code in a cell, 0 read as 32.
    int char_at(int row, int col) const;
    // Row and column of the next character.
    int cursor_row() const;
    int cursor_col() const;

    // Never waits for the user: "" when no key is waiting. For loops that
    // keep working between polls; their output is shown at a steady rate.
    std::string poll_key();
    // Waits for one key. The screen is shown first unless a key is already
    // waiting, so a quick run of keys draws one frame, not one per key.
    std::string wait_key();
    // Drops every key typed ahead.
    void discard_typeahead() { keys_.discard_pending(); }

    // For the line editor, which lays out its own line (read_field.h):
    CursorPosition cursor_position() const { return {row_, col_}; }
    // Moves the cursor; column 81 makes it wait after column 80.
    void place_cursor(CursorPosition at);
    // Writes `c` in the current colours at `at`; the cursor stays.
    void put_cell(CursorPosition at, unsigned char c);
    // Rows 1..24 move up one row, row 24 blank in the current colours.
    void scroll_up();
    // The display shows the cursor only while this is on.
    void show_cursor(bool visible) { cursor_visible_ = visible; }
    // Tells the display what the reply about to be typed at the cursor is.
    void ask_reply(ReplyKind kind) { display_.reply_asked(kind); }

    PrinterStream& printer() { return printer_; }
    FileStore& files() { return files_; }
    const Screen& screen() const { return screen_; }
    // Shows the screen now.
    void present();

  private:
    // Output made while keys keep coming is still shown at this rate.
    static constexpr std::chrono::milliseconds kOutputFlushInterval{20};

    void check_position(int row, int col) const;
    void put_char(unsigned char c);
    void settle_pending_wrap();
    void mark_drawn() { dirty_ = true; }
    void present_if_due();
    Cell blank() const;

    KeySource& keys_;
    Display& display_;
    PrinterStream printer_;
    FileStore& files_;
    Screen screen_;
    int row_ = 1;
    int col_ = 1;  // 81 while the cursor waits after column 80
    int fg_ = 7;
    int bg_ = 0;
    bool dirty_ = true;
    bool cursor_visible_ = false;
    std::chrono::steady_clock::time_point last_present_{};
};

}  // namespace merivs
