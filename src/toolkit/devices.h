#pragma once

#include <string>
#include <string_view>

#include "toolkit/file_store_port.h"
#include "toolkit/screen.h"

namespace merivs {

// What a reply being typed is: any text, or a figure.
enum class ReplyKind { kText, kFigure };

// Where the console's screen is shown. The terminal back end sends the
// changes to the terminal; the headless one shows nothing.
class Display {
  public:
    virtual ~Display() = default;
    // Show `screen`; the cursor is drawn at row, col (1-based) only when `cursor_visible`.
    virtual void present(const Screen& screen, int row, int col, bool cursor_visible) = 0;
    // A reply of `kind` is asked for at the cursor: a display with a keyboard
    // of its own (a phone's) may offer the one for figures. A terminal has
    // only the keyboard it has.
    virtual void reply_asked(ReplyKind kind) { static_cast<void>(kind); }
};

// Where keys come from. A key text is one character, or a 0 byte followed
// by the scan code of an extended key.
class KeySource {
  public:
    virtual ~KeySource() = default;
    // The next key; blocks until one comes.
    virtual std::string wait_key() = 0;
    // The next key when one is already typed; otherwise "" at once.
    virtual std::string poll_key() = 0;
    // Drops every key typed ahead.
    virtual void discard_pending() = 0;
};

// The printer device (LPT1). Receives the listing's bytes; failures are
// thrown as merivs::Failure with the device message.
class PrinterPort {
  public:
    virtual ~PrinterPort() = default;
    virtual void write(std::string_view bytes) = 0;
    // Ends one print job: everything written so far reaches the printer.
    virtual void finish() = 0;
};

}  // namespace merivs
