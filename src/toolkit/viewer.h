#pragma once

#include <optional>
#include <string>

#include "toolkit/color_pair.h"
#include "toolkit/devices.h"

namespace merivs {

class Console;

// The ordinary file `file_name` as the file store holds it (its stored
// name and where to read it), found ignoring case; none when there is none.
std::optional<FoundFile> ISFILEB(FileStore& files, const std::string& file_name);

// Shows a text file page by page on the cleared screen in the view pair:
// codes 13 and 32..255 only, 23 rows a page with "more..." below, ESCAPE
// stops. Then "Press any key to continue" and one key; leaves the restore
// pair set. A file that is not found or cannot be read is reported on row 1
// instead. An empty name only clears the screen. The file comes from the
// console's file store.
void QVIEW(Console& console, ColorPair restore, ColorPair view, const std::string& file_name);

}  // namespace merivs
