#pragma once

#include <string>

namespace merivs {

struct BatchItem;

// The CSV output: a header row, then a row per item with its titles, every
// input and result, the categories' figures side by side (up to
// `categories`, empty where an item has fewer), and with `explain` the
// make-up of the growth rate and the warnings. Figures are plain numbers
// that the program's figure reader reads back to the same float. Line ends
// LF, or CR LF with `crlf`. Both append to `out`.
void csv_header(std::string& out, int categories, bool explain, bool crlf);
void csv_row(std::string& out, const BatchItem& item, int categories, bool explain, bool crlf);

}  // namespace merivs
