#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/byte_streams.h"

namespace merivs {

// Runs `merivs --batch` with the arguments after --batch, reading through
// `files`, and returns the exit status (exit_status). Every input is checked before
// anything is written, so an unusable command line or input gives status 2
// and nothing on `out`; then the analyses are computed and written one at
// a time, in input order, in memory that does not grow with their number.
// A table on standard input cannot be read twice: its rows are written as
// they come, and a bad row ends the run with status 2. An analysis whose
// calculation overflows is left out with status 1. A failure to write
// `out` ends the run with status 1. A usage error is said as the program's
// others are: one line naming what is wrong, then `usage` (the synopsis and
// where to read more), with status 2.
int run_batch(const std::vector<std::string>& args, ByteInputs& files, ByteOutput& out,
              ByteOutput& err, std::string_view usage);

}  // namespace merivs
