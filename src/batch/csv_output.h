#pragma once

#include <string>

namespace merivs {

struct BatchItem;
struct BatchWriterSettings;

// The CSV output: a header row, then a row per item with the tables' own
// columns, its titles, every input and result, the categories' figures
// side by side (up to `categories`, empty where an item has fewer), with
// `explain` the make-up of the growth rate and the warnings, then the
// what-if views asked for, each with the columns its entry names, and last
// its error, empty when it was computed. An item that was not computed has its
// inputs (none when refused) and empty results. Figures are plain numbers
// that the program's figure reader reads back to the same float. Line ends
// LF, or CR LF with `crlf`. Both append to `out`.
void csv_header(std::string& out, const BatchWriterSettings& settings);
void csv_row(std::string& out, const BatchItem& item, const BatchWriterSettings& settings);

}  // namespace merivs
