#pragma once

namespace merivs {

class Console;

// "? " at the cursor, then replies are read until one is a figure; refused
// replies get "Redo from start" (after "Type mismatch" or "Overflow" where
// that is the reason).
float read_figure(Console& console);

}  // namespace merivs
