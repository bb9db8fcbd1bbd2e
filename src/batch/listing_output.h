#pragma once

#include <string>

#include "batch/batch_format.h"

namespace merivs {

struct BatchItem;

// The printer report's listing of `item` in UTF-8, with LF line ends or,
// with `crlf`, the printer's own CR LF; with `explain` the explanation of
// the growth rate follows it, and then the what-if views asked for.
std::string listing_output(const BatchItem& item, bool explain, bool crlf,
                           const WhatIfOptions& what_if);

// Exactly the bytes the disk report writes for `item`.
std::string disk_output(const BatchItem& item);

}  // namespace merivs
