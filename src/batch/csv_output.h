#pragma once

#include <string>
#include <vector>

namespace merivs {

struct BatchItem;

// A header row and one row per item: titles, every input and result, the
// categories' figures side by side (as many as the item with the most), and
// with `explain` the make-up of the growth rate and the warnings. Figures
// are plain numbers that read back to the same float; a figure an item does
// not have is left empty. Line ends LF, or CR LF with `crlf`.
std::string csv_output(const std::vector<BatchItem>& items, bool explain, bool crlf);

}  // namespace merivs
