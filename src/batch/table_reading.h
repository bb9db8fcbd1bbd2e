#pragma once

#include <cstddef>
#include <string>

#include "analysis/analysis_file.h"
#include "analysis/report_titles.h"
#include "batch/batch_options.h"
#include "toolkit/byte_streams.h"

namespace merivs {

// Where the rows of tables go as they are read.
class TableRowSink {
  public:
    virtual ~TableRowSink() = default;
    // A good row of the table `input` (its place among the inputs), starting on `line`.
    virtual void row(std::size_t input, int line, const AnalysisFile& analysis) = 0;
    // A bad row, with what was read of its titles; line 0 for a table that
    // could not be opened or whose header is bad. `reason` is printable.
    virtual void refused(std::size_t input, int line, const ReportTitles& titles,
                         const std::string& reason) = 0;
};

// Reads every row of the tables `options.inputs` (all tables) in order, on
// one thread, as batch mode reads them, into `sink`. A bad row ends its
// table unless `options.keep_going`, when it goes to `sink` in its place.
// Returns batch mode's messages, one line each: every refusal, and what a
// header says of columns close to the analysis's names.
std::string read_table_rows(const BatchOptions& options, ByteInputs& files, TableRowSink& sink);

}  // namespace merivs
