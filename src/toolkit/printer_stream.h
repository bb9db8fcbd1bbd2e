#pragma once

#include <string>
#include <string_view>

#include "toolkit/devices.h"

namespace merivs {

// The text stream to LPT1: column tracking for tab_to, CR LF line breaks,
// and a line break of its own right after the 80th printable character of a
// line. tab_to a column outside 1..80 is Failure("Illegal function call").
class PrinterStream {
  public:
    static constexpr int kWidth = 80;

    explicit PrinterStream(PrinterPort& port) : port_(port) {}

    void put_text(std::string_view text);
    void put_line(std::string_view text = {});
    void tab_to(int col);
    // Ends the print job (see PrinterPort::finish).
    void finish();

  private:
    void line_break();

    PrinterPort& port_;
    std::string pending_;
    int column_ = 1;  // column of the next character, 1-based
};

}  // namespace merivs
