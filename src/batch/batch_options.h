#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace merivs {

enum class BatchFormat {
    kListing,  // the printer listing
    kDisk,     // the disk report's bytes
    kJson,
    kCsv,
};

struct BatchOptions {
    BatchFormat format = BatchFormat::kListing;
    bool crlf = false;               // CR LF line ends instead of LF
    bool explain = false;            // the make-up of the growth rate, and warnings
    std::vector<std::string> files;  // "-" is standard input
};

// A command line batch mode cannot run; the text says why.
class BatchUsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The arguments after --batch: options and file names in any order, "--"
// ending the options. Throws BatchUsageError.
BatchOptions parse_batch_options(const std::vector<std::string>& args);

}  // namespace merivs
