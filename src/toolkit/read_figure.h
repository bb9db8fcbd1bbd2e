#pragma once

#include <string_view>

namespace merivs {

class Console;

// "? " at the cursor, then replies are read until one is a figure; refused
// replies get "Redo from start" (after "Type mismatch" or "Overflow" where
// that is the reason). Each reply starts from the `offered` text.
float read_figure(Console& console, std::string_view offered = {});

}  // namespace merivs
