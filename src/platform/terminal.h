#pragma once

#include <signal.h>
#include <termios.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/frame_renderer.h"
#include "platform/key_decoder.h"
#include "toolkit/devices.h"
#include "toolkit/screen.h"

namespace merivs {

// An xterm-compatible terminal (xterm, tmux, the Linux console) as the
// program's display and keyboard. Opening puts it in raw mode on the
// alternate screen with autowrap off and the cursor hidden; every change is
// undone, last first, by restore(), by the destructor, and by the handlers of
// the termination and crash signals. Only one terminal can be open at a time.
//
// A terminal of 80 columns and 24 rows shows rows 1..24: no screen writes
// row 25, which only `locate` reaches. A smaller one, or one of 24 rows
// while row 25 holds more than blanks, shows a notice instead, which says
// how to leave; keys typed then are dropped, except the two that leave.
class Terminal : public Display, public KeySource {
  public:
    static constexpr int kMinRows = Screen::kRows - 1;
    static constexpr int kMinCols = Screen::kCols;

    // Thrown by wait_key() and poll_key() when the user leaves from the
    // notice: X with status 0, Ctrl+C with status 1, as a break ends the
    // run anywhere else.
    class LeaveRequested : public std::runtime_error {
      public:
        explicit LeaveRequested(int status)
            : std::runtime_error("left from the notice that the terminal is too small"),
              status_(status) {}
        int status() const { return status_; }

      private:
        int status_;
    };

    struct Options {
        ColorMode color_mode = ColorMode::kPalette16;
        int esc_delay_ms = KeyDecoder::kDefaultEscDelayMs;
    };

    // The options the environment asks for: COLORTERM "truecolor" or "24bit"
    // selects the exact VGA colours; MERIVS_ESC_DELAY_MS sets how long a lone
    // ESC waits for the rest of a key sequence.
    static Options options_from_environment();

    // Why a terminal of type `term` (the value of TERM, null when unset)
    // cannot show the program; empty when it can.
    static std::string type_refusal(const char* term);

    // The terminal on standard input and output with the environment's
    // options. Throws Failure with a one-line message, leaving the terminal
    // as it was, when TERM names a terminal that cannot address the cursor,
    // when either is not a terminal, or when it cannot be set up.
    static std::unique_ptr<Terminal> open();
    // The terminal on the given descriptors (which stay the caller's); TERM
    // is not consulted.
    static std::unique_ptr<Terminal> open(int in_fd, int out_fd, const Options& options);

    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    void present(const Screen& screen, int row, int col, bool cursor_visible) override;
    // Both also act on window size changes and on resumption after a stop.
    // They throw Failure::terminal_closed() when input has ended.
    std::string wait_key() override;
    std::string poll_key() override;
    void discard_pending() override;

    // Undoes every change made to the terminal, last first. Safe to call
    // more than once.
    void restore();

  private:
    // One change to undo: bytes to send, or the saved terminal modes to set.
    struct Undo {
        std::string bytes;
        bool saved_modes = false;
    };

    Terminal(int in_fd, int out_fd, const Options& options);
    void set_up();
    void install_handlers();
    void push_undo(Undo undo);
    void enter_raw_mode();
    std::string next_key(bool block);
    // The next decoded key the program may see; acts on the suspend key.
    std::optional<std::string> take_key();
    void suspend();
    void read_input();
    // `resumed`: the program has just come back from a stop.
    void handle_wakeups(bool resumed = false);
    void read_size();
    bool too_small() const;
    // The rows the screen needs: 24, or 25 while row 25 holds more than blanks.
    int rows_needed() const;
    void show();
    void write_out(std::string_view bytes) const;

    int in_fd_;
    int out_fd_;
    bool owns_signals_ = false;
    bool restored_ = false;
    termios saved_modes_{};
    termios raw_modes_{};
    std::vector<Undo> undo_;
    std::vector<std::pair<int, struct sigaction>> previous_actions_;
    int wake_read_fd_ = -1;
    int wake_write_fd_ = -1;
    KeyDecoder decoder_;
    std::string suspend_key_;  // empty when the program never stops
    FrameRenderer renderer_;
    int rows_ = 0;  // 0 when the terminal does not tell
    int cols_ = 0;
    bool notice_shown_ = false;
    bool has_frame_ = false;
    Screen frame_;
    int cursor_row_ = 1;
    int cursor_col_ = 1;
    bool cursor_visible_ = false;
};

}  // namespace merivs
