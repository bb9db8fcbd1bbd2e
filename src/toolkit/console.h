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

// The text console every screen draws on: an 80x25 colour screen with a
// cursor and current colours, the keyboard, the printer stream and the files.
// Positions are 1-based. Bad positions and colours throw
// Failure("Illegal function call").
class Console {
  public:
    static constexpr int kMaxFieldLength = 255;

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
    // Screen mode 0, 80x25 colour text: the only mode there is, so nothing changes.
    void request_text_mode() {}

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

    // The prompt and "? ", a line edited at the cursor, then a line break.
    // Applies the answer rules (leading blanks dropped, quotes, trailing blanks,
    // a comma refused with "Redo from start") and returns the answer.
    std::string read_field(std::string_view prompt);
    // The prompt and "? " and the edited line exactly as typed, then a line break.
    std::string read_raw_line(std::string_view prompt);

    PrinterStream& printer() { return printer_; }
    FileStore& files() { return files_; }
    const Screen& screen() const { return screen_; }
    // Shows the screen now.
    void present();

  private:
    // Output made while keys keep coming is still shown at this rate.
    static constexpr std::chrono::milliseconds kOutputFlushInterval{20};

    struct EditPosition {
        int row;
        int col;
    };

    void check_position(int row, int col) const;
    void put_char(unsigned char c);
    void settle_pending_wrap();
    void mark_drawn() { dirty_ = true; }
    void present_if_due();
    Cell blank() const;

    // The line editor: the text starts at edit_row_, edit_col_ and wraps
    // at column 80; rows scroll away as it grows near the bottom.
    std::string edit_line();
    EditPosition edit_position(std::size_t index) const;
    std::size_t edit_capacity() const;
    void draw_edit(const std::string& text, std::size_t old_length);
    void place_edit_cursor(std::size_t index, std::size_t length);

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
    int edit_row_ = 1;
    int edit_col_ = 1;
};

}  // namespace merivs
