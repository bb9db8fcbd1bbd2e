#include "batch/batch_run.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "analysis/growth.h"
#include "batch/analysis_file.h"
#include "batch/analysis_warnings.h"
#include "batch/batch_item.h"
#include "batch/batch_options.h"
#include "batch/csv_output.h"
#include "batch/json_output.h"
#include "batch/listing_output.h"

namespace merivs {

namespace {

constexpr const char* kStandardInput = "-";
constexpr const char* kUsageHint = "Try 'merivs --help'.\n";

// `text` with its control bytes as \xNN, so that a message quoting a file
// or its contents cannot act on the terminal it is shown on.
std::string printable(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            std::array<char, 5> escape{};
            std::snprintf(escape.data(), escape.size(), "\\x%02X", byte);
            shown += escape.data();
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string display_name(const std::string& file) {
    return file == kStandardInput ? "standard input" : printable(file);
}

std::optional<AnalysisFile> read_analysis(const std::string& file, const InputReader& read_input,
                                          std::string& err) {
    const FileBytes input = read_input(file);
    if (input.error != 0) {
        err += display_name(file) + ": cannot read: " + std::strerror(input.error) + "\n";
        return std::nullopt;
    }
    try {
        return parse_analysis_file(input.bytes);
    } catch (const AnalysisFileError& error) {
        err += display_name(file);
        if (error.line() > 0) err += ":" + std::to_string(error.line());
        err += ": " + printable(error.what()) + "\n";
        return std::nullopt;
    }
}

std::string output_of(const std::vector<BatchItem>& items, const BatchOptions& options) {
    switch (options.format) {
        case BatchFormat::kJson:
            return json_output(items, options.explain);
        case BatchFormat::kCsv:
            return csv_output(items, options.explain, options.crlf);
        case BatchFormat::kListing:
        case BatchFormat::kDisk:
            break;
    }
    std::string out;
    for (const BatchItem& item : items) {
        out += options.format == BatchFormat::kDisk
                   ? disk_output(item)
                   : listing_output(item, options.explain, options.crlf);
    }
    return out;
}

}  // namespace

FileBytes read_batch_input(const std::string& name) {
    return name == kStandardInput ? fd_io::read_all(STDIN_FILENO) : fd_io::read_file(name);
}

BatchRun run_batch(const std::vector<std::string>& args, const InputReader& read_input) {
    BatchRun run;
    BatchOptions options;
    try {
        options = parse_batch_options(args);
    } catch (const BatchUsageError& error) {
        run.err = "merivs: " + printable(error.what()) + "\n" + kUsageHint;
        run.status = kBatchInputStatus;
        return run;
    }

    // Every file is read before anything is analysed, so that one bad
    // input leaves standard output empty.
    std::vector<AnalysisFile> analyses;
    for (const std::string& file : options.files) {
        std::optional<AnalysisFile> analysis = read_analysis(file, read_input, run.err);
        if (analysis) {
            analyses.push_back(std::move(*analysis));
        } else {
            run.status = kBatchInputStatus;
        }
    }
    if (run.status != 0) return run;

    std::vector<BatchItem> items;
    for (std::size_t i = 0; i < analyses.size(); ++i) {
        const std::string& file = options.files[i];
        BatchItem item{file, std::move(analyses[i].data), std::move(analyses[i].titles), {}};
        if (options.explain) item.warnings = analysis_warnings(item.data);
        if (compute_growth(item.data) == GrowthOutcome::kOverflow) {
            run.err += display_name(file) +
                       ": Overflow: a step of the calculation leaves the single-precision "
                       "range; this analysis is left out\n";
            run.status = kBatchOverflowStatus;
            continue;
        }
        for (const std::string& warning : item.warnings)
            run.err += display_name(file) + ": warning: " + warning + "\n";
        items.push_back(std::move(item));
    }
    run.out = output_of(items, options);
    return run;
}

}  // namespace merivs
