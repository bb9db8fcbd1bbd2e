#include "toolkit/printer_stream.h"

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
        if (column_ > kWidth) line_break();
        pending_.push_back(c);
        ++column_;
    }
}

void PrinterStream::put_line(std::string_view text) {
    put_text(text);
    line_break();
}

void PrinterStream::tab_to(int col) {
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
