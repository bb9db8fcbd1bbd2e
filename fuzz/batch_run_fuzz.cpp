// A whole batch run over any bytes as the input file, in every format, with
// and without the explanation, stopping at a bad input or going on: it ends
// in one of its three statuses, a bad input leaves standard output empty
// with one message (going on, it is written in its place), and every
// analysis is written out in the form its format promises.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_run.h"
#include "fuzz_check.h"
#include "support/batch_harness.h"
#include "toolkit/program_exit.h"

namespace {

using merivs::fuzz::check;

constexpr const char* kFormats[] = {"listing", "disk", "json", "csv"};

// Whether every line of `err` is a table's one notice of own columns named
// like the analysis's, which any run may print.
bool only_column_notices(const std::string& err) {
    std::size_t start = 0;
    while (start < err.size()) {
        const std::size_t end = err.find('\n', start);
        if (end == std::string::npos) return false;
        const std::string_view line(err.data() + start, end - start);
        if (line.find("; did you mean ") == std::string_view::npos || !line.ends_with('?'))
            return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t choice = data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string format = kFormats[choice % 4];
    const bool explain = (choice & 4) != 0 && format != "disk";
    // The text as an analysis file or as a table of analyses.
    const bool table = (choice & 8) != 0;
    const std::string name = table ? "in.csv" : "in.txt";

    const bool keep_going = (choice & 32) != 0;
    std::vector<std::string> args{"--jobs", (choice & 16) != 0 ? "3" : "1", "--format", format};
    if (explain) args.emplace_back("--explain");
    if (keep_going) args.emplace_back("--keep-going");
    args.push_back(name);
    // The text given out a few bytes per read, so that records straddle the reads.
    merivs::testing::MemoryBatchFiles files({{name, text}}, 5);
    const merivs::testing::BatchRun run = merivs::testing::run_batch_with(args, files);

    const auto lines = [](const std::string& s) { return std::count(s.begin(), s.end(), '\n'); };
    switch (run.status) {
        case merivs::exit_status::kRefused:
            check(!keep_going, "going on, a bad input does not stop the run");
            check(run.out.empty(), "a bad input writes nothing");
            check(lines(run.err) == 1 && run.err.starts_with(name), "one message naming the file");
            return 0;
        case merivs::exit_status::kFailed:
            check(keep_going || run.err.find(": Overflow") != std::string::npos,
                  "overflow is said");
            break;
        case merivs::exit_status::kDone:
            check(explain || only_column_notices(run.err),
                  "only explained runs warn, beside a table's notice of near-miss column names");
            break;
        default:
            check(false, "a batch run ends in status 0, 1 or 2");
    }
    // An analysis file is one analysis, written in its place whatever became
    // of it; a table any number of them.
    const bool reported = run.status == 0;
    if (format == "json") {
        check(run.out.starts_with("[") && run.out.ends_with("]\n"), "one JSON array");
        if (!table)
            check(run.out.find("\"file\": \"in.txt") != std::string::npos,
                  "the analysis is in the array");
    } else if (format == "csv") {
        if (!table) check(lines(run.out) == 2, "a header and a row per analysis");
        check(lines(run.out) >= 1, "a header");
    } else if (format == "disk") {
        check(run.out.size() % 81 == 0 && (run.out.empty() || run.out.starts_with("\r\n")),
              "disk rows of CR LF and 79 characters");
    } else {
        if (!table)
            check((run.out.find("MERIVANTHOLM SUSTAINABLE-GROWTH ANALYSIS") != std::string::npos) ==
                          reported &&
                      (reported || run.out.starts_with("in.txt")),
                  "a listing per computed analysis, else its file and error");
        check(run.out.find('\r') == std::string::npos, "LF line ends");
    }
    return 0;
}
