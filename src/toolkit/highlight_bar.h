#pragma once

#include "toolkit/color_pair.h"

namespace merivs {

class Console;

// A run of cells on one row: columns left_col .. left_col + span.
struct RowRun {
    int left_col = 0;
    int row = 0;
    int span = 0;
};

// Re-colours the run in the bar pair, keeping its characters; leaves the
// normal pair set and the cursor just after the run.
void highlight_run(Console& console, const RowRun& run, ColorPair normal, ColorPair bar);

}  // namespace merivs
