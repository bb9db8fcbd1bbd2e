#pragma once

#include "batch/batch_options.h"
#include "toolkit/byte_streams.h"

namespace merivs {

// Runs batch mode in two passes over the inputs and returns the exit
// status. The first, the check pass, reads every input and writes
// nothing: any refusal ends the run there with status 2. The second, the
// write pass, computes the analyses on `options.jobs` threads and writes
// them to `out` in input order, through the writer of `options.format`, in
// memory that does not grow with their number. Inputs that cannot be read
// twice are kept from the check pass (an analysis file's text, a table
// open after its header), so a table on standard input is checked row by
// row in the write pass and a bad row stops it there. Tables written where
// `out` can be taken back go in one write pass instead, with what `err`
// cannot take back held until the end; a refusal takes the output back and
// the run goes again in two passes, so the bytes are the same either way.
// Throws Failure when `out` cannot be written.
int schedule_batch(const BatchOptions& options, ByteInputs& files, ByteOutput& out,
                   ByteOutput& err);

}  // namespace merivs
