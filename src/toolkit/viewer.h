#pragma once

#include <functional>
#include <string>

#include "platform/files.h"
#include "toolkit/color_pair.h"

namespace merivs {

class Console;

// How QVIEW reads the file it has found, by the name the directory holds.
using FileReader = std::function<FileBytes(const std::string& stored_name)>;

// Opens the file, takes its length once and reads that many bytes (fewer
// when the file shrinks meanwhile).
FileBytes read_file_bytes(const std::string& name);

// The name under which the current directory holds the ordinary file
// `file_name`, or "" when it holds none.
std::string ISFILEB(const std::string& file_name);

// Shows a text file page by page on the cleared screen in the view pair:
// codes 13 and 32..255 only, 23 rows a page with "more..." below, ESCAPE
// stops. Then "Press any key to continue" and one key; leaves the restore
// pair set. A file that is not found or cannot be read is reported on row 1
// instead. An empty name only clears the screen.
void QVIEW(Console& console, ColorPair restore, ColorPair view, const std::string& file_name);
void QVIEW(Console& console, ColorPair restore, ColorPair view, const std::string& file_name,
           const FileReader& read_file);

}  // namespace merivs
