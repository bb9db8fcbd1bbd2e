#pragma once

#include <string>

namespace merivs {

// Batch mode's lines of the program's synopsis, each starting "       merivs --batch".
std::string batch_synopsis();

// Batch mode's part of --help: what it reads and writes, and its options.
std::string batch_help();

}  // namespace merivs
