#pragma once

#include <string>

#include "batch/json_writer.h"

namespace merivs {

struct BatchItem;

// One item's JSON object appended to `out`: titles, every input and result
// as a number and, where the report shows it, as the report's text; with
// `explain` the make-up of the growth rate and the warnings too. Indented
// as an element of the top-level array of --format json, or on one line
// for --format jsonl.
void json_object(std::string& out, const BatchItem& item, bool explain, JsonWriter::Layout layout);

}  // namespace merivs
