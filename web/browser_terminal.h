#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "toolkit/devices.h"
#include "toolkit/screen.h"

namespace merivs {

// The page's screen and keyboard. A frame is handed to the page, which draws
// the cells that changed; keys come from the page's queue. A wait for a key
// suspends the program (ASYNCIFY) until the page has one, so the browser runs
// on meanwhile and nothing spins.
class BrowserTerminal : public Display, public KeySource {
  public:
    // Gives the page the character each code page 437 byte shows and the
    // colour each colour number shows.
    BrowserTerminal();

    void present(const Screen& screen, int row, int col, bool cursor_visible) override;
    // The page's typing box asks the device for its keyboard for figures, or for text.
    void reply_asked(ReplyKind kind) override;
    std::string wait_key() override;
    std::string poll_key() override;
    void discard_pending() override;

  private:
    // code, foreground, background of each cell, row by row.
    std::array<std::uint8_t, Screen::kRows * Screen::kCols * 3> frame_{};
};

}  // namespace merivs
