#include "toolkit/printer_stream.h"

#include "toolkit/failure.h"

namespace merivs {

void PrinterStream::line_break() {
    pending_ += "\r\n";
    column_ = 1;
}

void PrinterStream::put_text(std::string_view text) {
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            line_break();
            continue;
        }
        pending_.push_back(c);
        // The break follows the 80th character at once, so a line of exactly
        // 80 is followed by an empty one when its own break comes.
        if (++column_ > kWidth) line_break();
    }
}

void PrinterStream::put_line(std::string_view text) {
    put_text(text);
    line_break();
}

void PrinterStream::tab_to(int col) {
    // Column 81 is never reached, so a column beyond the line would never stop.
    if (col < 1 || col > kWidth) throw Failure(failure::kIllegalFunctionCall);
    if (column_ > col) line_break();
    while (column_ < col) put_text(" ");
}

void PrinterStream::finish() {
    std::string job;
    job.swap(pending_);
    column_ = 1;
    port_.write(job);
    port_.finish();
}

}  // namespace merivs
