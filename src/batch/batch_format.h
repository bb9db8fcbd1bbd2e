#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "reports/what_if_views.h"
#include "toolkit/byte_streams.h"

namespace merivs {

struct BatchItem;

// What a run's output is made with: the options that change it, and what
// the first pass found in the inputs.
struct BatchWriterSettings {
    bool crlf = false;     // CR LF line ends instead of LF
    bool explain = false;  // the make-up of the growth rate, and warnings
    WhatIfOptions what_if;
    // A text cell a spreadsheet would take for a formula gets a leading '.
    bool csv_safe = false;
    int categories = 0;  // the most categories any analysis or table header has
    // The tables' own columns, each name once, in the order they first come.
    std::vector<std::string> extra_columns;
    // The textbook retention ratio and its growth rate as columns of their
    // own, for a run with filings, where the explanation does not give them.
    bool textbook = false;
};

// One run's output in one format. The second pass begins it, writes its
// items on the threads at work, hands on what they wrote in input order,
// and ends it when every input got through.
class BatchWriter {
  public:
    virtual ~BatchWriter() = default;

    // Written before the first item.
    virtual void begin(ByteOutput& out) { (void)out; }

    // One item appended to the output of its share of the work. Runs on
    // any thread at work, so it changes nothing of the writer's.
    virtual void item(std::string& out, const BatchItem& item) const = 0;

    // A share's items, in input order, on the calling thread: written as
    // they are, unless the format frames them or gathers them into a
    // summary of the whole run (which `item` then writes in its own terms).
    virtual void hand_on(std::string_view items, ByteOutput& out) { out.write(items); }

    // Written after the last item, when no input stopped the run.
    virtual void end(ByteOutput& out) { (void)out; }
};

// About what a format's items come to, which sizes the shares of work:
// enough items that handing them on is cheap, few enough that the output
// under way stays small.
struct BatchWorkSizes {
    std::size_t files_per_share = 0;
    std::size_t row_bytes_per_share = 0;  // of a table's rows
    std::size_t output_per_file = 0;
    std::size_t output_per_row_byte = 0;  // what one byte of a table row becomes
};

// A value of --format.
struct BatchFormat {
    std::string_view name;
    std::string_view description;  // its line in --help
    bool takes_crlf = false;
    bool takes_explain = false;
    // What it writes of the what-if views: a view without that writer
    // does not go with it.
    WhatIfOutput what_if = WhatIfOutput::kNone;
    bool takes_csv_safe = false;
    // Why the options that change the items do not go with it, when its
    // bytes are fixed by something else: "whose bytes are the disk report's".
    std::string_view fixed_because;
    BatchWorkSizes sizes;
    std::unique_ptr<BatchWriter> (*make_writer)(const BatchWriterSettings& settings) = nullptr;
};

// Every format, the default first.
std::span<const BatchFormat> batch_formats();

// The format called `name`, or nullptr.
const BatchFormat* batch_format_named(std::string_view name);

// The names of the formats with `takes` (one of the takes_ flags; every
// format for nullptr) as a list, the last two joined by `last_joint`:
// "listing, disk or csv".
std::string batch_format_list(bool BatchFormat::*takes, std::string_view last_joint);

}  // namespace merivs
