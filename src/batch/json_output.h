#pragma once

#include <string>
#include <vector>

#include "batch/batch_format.h"
#include "toolkit/json_writer.h"

namespace merivs {

struct BatchItem;

// One item's JSON object appended to `out`: a table row's own cells as an
// "extra" object of strings (named by `extra_columns`), titles, every input
// and result as a number and, where the report shows it, as the report's
// text; with `explain` the make-up of the growth rate and the warnings too,
// and the what-if views asked for (of a computed item).
// An item that was not computed has "results": null, no result figures of
// its categories, and an "error"; a refused one only its file, extra cells,
// titles and error. Indented as an element of the top-level array of
// --format json, or on one line for --format jsonl.
void json_object(std::string& out, const BatchItem& item,
                 const std::vector<std::string>& extra_columns, bool explain,
                 JsonWriter::Layout layout, const WhatIfOptions& what_if);

}  // namespace merivs
