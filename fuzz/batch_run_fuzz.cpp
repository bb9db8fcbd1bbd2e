// A whole batch run over any bytes as the input file, in every format, with
// and without the explanation: it ends in one of its three statuses, a bad
// input leaves standard output empty with one message, and every analysis
// that is read is written out in the form its format promises.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_run.h"
#include "fuzz_check.h"
#include "toolkit/byte_streams.h"

namespace {

using merivs::fuzz::check;

// Every name opens the one text, given out a few bytes per read.
class OneText : public merivs::ByteInputs {
  public:
    explicit OneText(const std::string& text) : text_(text) {}
    std::unique_ptr<merivs::ByteInput> open(const std::string&) override {
        return std::make_unique<Input>(text_);
    }

  private:
    class Input : public merivs::ByteInput {
      public:
        explicit Input(const std::string& text) : text_(text) {}
        std::size_t read(char* buffer, std::size_t size) override {
            const std::size_t count = std::min({size, std::size_t{5}, text_.size() - pos_});
            std::copy_n(text_.data() + pos_, count, buffer);
            pos_ += count;
            return count;
        }
        bool rereadable() const override { return true; }

      private:
        const std::string& text_;
        std::size_t pos_ = 0;
    };
    const std::string& text_;
};

class Collected : public merivs::ByteOutput {
  public:
    void write(std::string_view bytes) override { text += bytes; }
    std::string text;
};

struct Run {
    int status;
    std::string out;
    std::string err;
};

constexpr const char* kFormats[] = {"listing", "disk", "json", "csv"};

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

    std::vector<std::string> args{"--jobs", (choice & 16) != 0 ? "3" : "1", "--format", format};
    if (explain) args.emplace_back("--explain");
    args.push_back(name);
    OneText files(text);
    Collected out;
    Collected err;
    const Run run{merivs::run_batch(args, files, out, err, ""), out.text, err.text};

    const auto lines = [](const std::string& s) { return std::count(s.begin(), s.end(), '\n'); };
    switch (run.status) {
        case merivs::kBatchInputStatus:
            check(run.out.empty(), "a bad input writes nothing");
            check(lines(run.err) == 1 && run.err.starts_with(name), "one message naming the file");
            return 0;
        case merivs::kBatchOverflowStatus:
            check(run.err.find(": Overflow") != std::string::npos, "overflow is said");
            break;
        case 0:
            check(explain || run.err.empty(), "only explained runs warn");
            break;
        default:
            check(false, "a batch run ends in status 0, 1 or 2");
    }
    // An analysis file is one analysis; a table any number of them.
    const bool reported = run.status == 0;
    if (format == "json") {
        check(run.out.starts_with("[") && run.out.ends_with("]\n"), "one JSON array");
        if (!table)
            check((run.out.find("\"file\": \"in.txt\"") != std::string::npos) == reported,
                  "the analysis is in the array when it was computed");
    } else if (format == "csv") {
        if (!table) check(lines(run.out) == (reported ? 2 : 1), "a header and a row per analysis");
        check(lines(run.out) >= 1, "a header");
    } else if (format == "disk") {
        check(run.out.size() % 81 == 0 && (run.out.empty() || run.out.starts_with("\r\n")),
              "disk rows of CR LF and 79 characters");
    } else {
        if (!table)
            check((run.out.find("MERIVANTHOLM SUSTAINABLE-GROWTH ANALYSIS") != std::string::npos) ==
                      reported,
                  "a listing per computed analysis");
        check(run.out.find('\r') == std::string::npos, "LF line ends");
    }
    return 0;
}
