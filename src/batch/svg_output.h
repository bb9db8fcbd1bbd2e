#pragma once

#include <memory>

#include "batch/batch_format.h"

namespace merivs {

// --format svg: one SVG document at the end of the run. One analysis gives
// its chart (the waterfall of its terms, with the tornado and the levers
// as asked for); more give the distribution of their growth rates, in a
// room that does not grow with their number.
std::unique_ptr<BatchWriter> make_svg_writer(const BatchWriterSettings& settings);

}  // namespace merivs
