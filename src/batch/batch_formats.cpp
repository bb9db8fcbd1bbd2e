/*
 * Holds the table of output formats and most of the writers behind it. A name leads to a table
 * entry, whose make_writer builds a writer from the run's settings; the run then calls begin,
 * item, hand_on and end on it. Since item runs on several threads and is const, anything that
 * depends on the order of the items is settled in hand_on and end. Option parsing and the help
 * text read the same table, so a new entry reaches both.
 */
#include <array>
#include <vector>

#include "batch/batch_format.h"
#include "batch/batch_item.h"
#include "batch/csv_output.h"
#include "batch/json_output.h"
#include "batch/listing_output.h"
#include "batch/svg_output.h"

namespace merivs {

namespace {

// Writes a whole report per computed item and one line for an item that failed, so that every
// input leaves a trace in its place.
class ListingWriter : public BatchWriter {
  public:
    explicit ListingWriter(const BatchWriterSettings& settings) : settings_(settings) {}
    void item(std::string& out, const BatchItem& item) const override {
        if (item.outcome != BatchItem::Outcome::kComputed) {
            // In the analysis's place, what became of it.
            out += item.file;
            out += ": ";
            out += item.error;
            // The message line follows the run's choice of line end, so that the output does not
            // mix the two.
            out += settings_.crlf ? "\r\n" : "\n";
            return;
        }
        out += listing_output(item, settings_.explain, settings_.crlf, settings_.what_if);
    }

  private:
    BatchWriterSettings settings_;
};

class DiskWriter : public BatchWriter {
  public:
    // Takes the settings only so that make can build it like the others; nothing in them changes
    // the output.
    explicit DiskWriter(const BatchWriterSettings&) {}
    // The report's bytes hold no message: an item that was not computed has
    // none, and standard error says why.
    void item(std::string& out, const BatchItem& item) const override {
        if (item.outcome == BatchItem::Outcome::kComputed) out += disk_output(item);
    }
};

// One array, its objects indented.
class JsonArrayWriter : public BatchWriter {
  public:
    explicit JsonArrayWriter(const BatchWriterSettings& settings) : settings_(settings) {}
    // No line break here: the first item brings its own, and a run without items then closes as
    // "[]".
    void begin(ByteOutput& out) override { out.write("["); }
    void item(std::string& out, const BatchItem& item) const override {
        // Every object after a comma; the first one written loses it.
        out += ",\n  ";
        json_object(out, item, settings_.extra_columns, settings_.explain,
                    JsonWriter::Layout::kIndented, settings_.what_if);
    }
    // Called in input order on one thread, so this is the place that knows which object comes
    // first; item cannot tell.
    void hand_on(std::string_view items, ByteOutput& out) override {
        // An empty share must not count as the start: the next share would then keep its leading
        // comma, and the array would begin with one.
        if (!items.empty() && !started_) {
            // Drops only the comma of ",\n  ", so the line break and the indent stay after the
            // opening bracket.
            items.remove_prefix(1);
            started_ = true;
        }
        out.write(items);
    }
    void end(ByteOutput& out) override { out.write(started_ ? "\n]\n" : "]\n"); }

  private:
    BatchWriterSettings settings_;
    // Set once text of an item has been handed on; end uses it to choose between closing a filled
    // array and an empty one.
    bool started_ = false;
};

// Every line stands alone, so shares can be joined as they are and the base class's empty begin
// and end are enough.
class JsonLinesWriter : public BatchWriter {
  public:
    explicit JsonLinesWriter(const BatchWriterSettings& settings) : settings_(settings) {}
    void item(std::string& out, const BatchItem& item) const override {
        json_object(out, item, settings_.extra_columns, settings_.explain,
                    JsonWriter::Layout::kOneLine, settings_.what_if);
        out += '\n';
    }

  private:
    BatchWriterSettings settings_;
};

// Header and rows are made from the same settings, which keeps their columns in step.
class CsvWriter : public BatchWriter {
  public:
    explicit CsvWriter(const BatchWriterSettings& settings) : settings_(settings) {}
    void begin(ByteOutput& out) override {
        std::string header;
        csv_header(header, settings_);
        out.write(header);
    }
    void item(std::string& out, const BatchItem& item) const override {
        csv_row(out, item, settings_);
    }

  private:
    BatchWriterSettings settings_;
};

// Each instance has the signature of BatchFormat::make_writer, so the table can hold it as a plain
// function pointer.
template <typename Writer>
std::unique_ptr<BatchWriter> make(const BatchWriterSettings& settings) {
    return std::make_unique<Writer>(settings);
}

// A CSV row is a few hundred bytes, a listing or an object several thousand.
constexpr BatchWorkSizes kReportSizes{.files_per_share = 8,
                                      .row_bytes_per_share = 4 * 1024,
                                      .output_per_file = 6 * 1024,
                                      .output_per_row_byte = 40};
// Per share this comes to about 64 x 512 bytes = 32 KiB of output from files, or 128 KiB x 3 = 384
// KiB from table rows. The report sizes above give 48 KiB and 160 KiB.
constexpr BatchWorkSizes kRowSizes{.files_per_share = 64,
                                   .row_bytes_per_share = 128 * 1024,
                                   .output_per_file = 512,
                                   .output_per_row_byte = 3};

// The order counts: batch_formats() promises the default first, and the help and the error
// messages list the names as they stand here. The takes_ flags and what_if decide which options
// the command line accepts with a format.
const std::array kFormats{
    BatchFormat{.name = "listing",
                .description = "the printer report, LF line ends (the default)",
                .takes_crlf = true,
                .takes_explain = true,
                .what_if = WhatIfOutput::kListing,
                .takes_csv_safe = false,
                .fixed_because = "",
                .sizes = kReportSizes,
                .make_writer = make<ListingWriter>},
    BatchFormat{.name = "disk",
                .description = "the bytes of the disk report",
                .takes_crlf = false,
                .takes_explain = false,
                .what_if = WhatIfOutput::kNone,
                .takes_csv_safe = false,
                .fixed_because = "whose bytes are the disk report's",
                .sizes = kReportSizes,
                .make_writer = make<DiskWriter>},
    BatchFormat{.name = "json",
                .description = "every input and result, as numbers and as report text",
                .takes_crlf = false,
                .takes_explain = true,
                .what_if = WhatIfOutput::kJson,
                .takes_csv_safe = false,
                .fixed_because = "",
                .sizes = kReportSizes,
                .make_writer = make<JsonArrayWriter>},
    BatchFormat{.name = "jsonl",
                .description = "the same, one object per line",
                .takes_crlf = false,
                .takes_explain = true,
                .what_if = WhatIfOutput::kJson,
                .takes_csv_safe = false,
                .fixed_because = "",
                .sizes = kReportSizes,
                .make_writer = make<JsonLinesWriter>},
    BatchFormat{.name = "csv",
                .description = "a header row and one row per analysis",
                .takes_crlf = true,
                .takes_explain = true,
                .what_if = WhatIfOutput::kCsv,
                .takes_csv_safe = true,
                .fixed_because = "",
                .sizes = kRowSizes,
                .make_writer = make<CsvWriter>},
    BatchFormat{.name = "svg",
                .description = "one chart: an analysis's terms, or many growth rates",
                .takes_crlf = false,
                .takes_explain = false,
                .what_if = WhatIfOutput::kChart,
                .takes_csv_safe = false,
                .fixed_because = "",
                .sizes = kRowSizes,
                .make_writer = make_svg_writer},
};

}  // namespace

// The span, like the pointers from batch_format_named, refers to the table itself and stays valid
// for the whole run.
std::span<const BatchFormat> batch_formats() {
    return kFormats;
}

const BatchFormat* batch_format_named(std::string_view name) {
    // Names must match exactly, case included.
    for (const BatchFormat& format : kFormats)
        if (format.name == name) return &format;
    return nullptr;
}

// With takes_crlf and " and " this gives "listing and csv". The joint carries its own blanks.
std::string batch_format_list(bool BatchFormat::*takes, std::string_view last_joint) {
    std::vector<std::string_view> names;
    for (const BatchFormat& format : kFormats)
        if (takes == nullptr || format.*takes) names.push_back(format.name);
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The joint goes before the last name only, and a single name gets none: takes_csv_safe
        // gives just "csv".
        if (i > 0) list += i + 1 == names.size() ? last_joint : ", ";
        list += names[i];
    }
    return list;
}

}  // namespace merivs
