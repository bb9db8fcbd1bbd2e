#pragma once

#include <string>

#include "toolkit/color_pair.h"

namespace merivs {

class Console;

// Shows a text file page by page on the cleared screen in the view pair:
// codes 13 and 32..255 only, 23 rows a page with "more..." below, ESCAPE
// stops. Then "Press any key to continue" and one key; leaves the restore
// pair set. A file that is not found or cannot be read is reported on row 1
// instead. An empty name only clears the screen. The file comes from the
// console's file store.
void view_text_file(Console& console, ColorPair restore, ColorPair view,
                    const std::string& file_name);

}  // namespace merivs
