#pragma once

#include "batch/batch_format.h"
#include "toolkit/json_writer.h"

namespace merivs {

struct AnalysisData;

// The "target" and "sensitivity" members of an analysis's object, as asked
// for: every input's lever and sensitivity in input order, a figure that is
// none as null with the reason in "none". `data` holds a calculation.
void what_if_members(JsonWriter& json, const AnalysisData& data, const WhatIfOptions& options);

}  // namespace merivs
