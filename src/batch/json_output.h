#pragma once

#include <string>
#include <vector>

namespace merivs {

struct BatchItem;

// One JSON array with an object per item: titles, every input and result
// as a number and, where the report shows it, as the report's text; with
// `explain` the make-up of the growth rate and the warnings too.
std::string json_output(const std::vector<BatchItem>& items, bool explain);

}  // namespace merivs
