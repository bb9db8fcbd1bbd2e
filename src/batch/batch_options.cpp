#include "batch/batch_options.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace merivs {

namespace {

constexpr std::array<std::pair<std::string_view, BatchFormat>, 4> kFormats{{
    {"listing", BatchFormat::kListing},
    {"disk", BatchFormat::kDisk},
    {"json", BatchFormat::kJson},
    {"csv", BatchFormat::kCsv},
}};

BatchFormat format_named(std::string_view name) {
    for (const auto& [format_name, format] : kFormats)
        if (name == format_name) return format;
    throw BatchUsageError("--format takes listing, disk, json or csv, not \"" + std::string(name) +
                          "\"");
}

}  // namespace

BatchOptions parse_batch_options(const std::vector<std::string>& args) {
    constexpr std::string_view kFormatEquals = "--format=";
    BatchOptions options;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options_ended || arg == "-" || !arg.starts_with('-')) {
            options.files.push_back(arg);
        } else if (arg == "--") {
            options_ended = true;
        } else if (arg == "--format") {
            if (i + 1 == args.size()) throw BatchUsageError("--format needs a format");
            options.format = format_named(args[++i]);
        } else if (arg.starts_with(kFormatEquals)) {
            options.format = format_named(std::string_view(arg).substr(kFormatEquals.size()));
        } else if (arg == "--crlf") {
            options.crlf = true;
        } else if (arg == "--explain") {
            options.explain = true;
        } else {
            throw BatchUsageError("unknown option \"" + arg + "\"");
        }
    }
    if (options.files.empty())
        throw BatchUsageError("--batch needs at least one file (- for standard input)");
    if (std::count(options.files.begin(), options.files.end(), "-") > 1)
        throw BatchUsageError("standard input (-) can be read only once");
    if (options.crlf && options.format != BatchFormat::kListing &&
        options.format != BatchFormat::kCsv)
        throw BatchUsageError("--crlf goes with --format listing or csv");
    if (options.explain && options.format == BatchFormat::kDisk)
        throw BatchUsageError(
            "--explain does not go with --format disk, whose bytes are the disk report's");
    return options;
}

}  // namespace merivs
