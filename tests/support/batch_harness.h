#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "platform/fd_streams.h"
#include "support/fail_nth.h"
#include "toolkit/byte_streams.h"
#include "toolkit/failure.h"

namespace merivs::testing {

// What a batch run said, and its status.
struct BatchRun {
    int status = 0;
    std::string out;
    std::string err;
};

// Output kept in memory; like a file, it can be taken back unless told
// otherwise. Each write and each take-back may fail, as `faults` says.
class StringOutput : public ByteOutput {
  public:
    explicit StringOutput(bool takes_back = true) : takes_back_(takes_back) {}
    void write(std::string_view bytes) override {
        faults.pass();
        text += bytes;
    }
    bool can_take_back() const override { return takes_back_; }
    void take_back() override {
        faults.pass();
        text.clear();
    }
    std::string text;
    FailNth faults;

  private:
    bool takes_back_;
};

// Inputs held in memory, given out `piece` bytes per read so that a
// table's records straddle the reads; a name that is not held is missing.
// "-" can be read once only, as standard input.
class MemoryBatchFiles : public ByteInputs {
  public:
    explicit MemoryBatchFiles(std::map<std::string, std::string> files, std::size_t piece = 7)
        : files_(std::move(files)), piece_(piece) {}

    std::unique_ptr<ByteInput> open(const std::string& name) override {
        if (name == "-") {
            std::lock_guard lock(mutex_);
            if (standard_input_opened_) throw Failure("standard input opened twice");
            standard_input_opened_ = true;
        }
        const auto it = files_.find(name);
        if (it == files_.end()) throw Failure("No such file or directory");
        return std::make_unique<Input>(it->second, piece_, name != "-");
    }

  private:
    class Input : public ByteInput {
      public:
        Input(const std::string& bytes, std::size_t piece, bool rereadable)
            : bytes_(bytes), piece_(piece), rereadable_(rereadable) {}
        std::size_t read(char* buffer, std::size_t size) override {
            const std::size_t count = std::min({size, piece_, bytes_.size() - pos_});
            std::copy_n(bytes_.data() + pos_, count, buffer);
            pos_ += count;
            return count;
        }
        bool rereadable() const override { return rereadable_; }

      private:
        const std::string& bytes_;
        std::size_t piece_;
        bool rereadable_;
        std::size_t pos_ = 0;
    };

    std::map<std::string, std::string> files_;
    std::size_t piece_;
    std::mutex mutex_;
    bool standard_input_opened_ = false;
};

// What a batch usage error ends with; the program's own is its synopsis.
inline constexpr std::string_view kUsage = "Usage: merivs --batch ...\n";

// Where the run writes: outputs that can be taken back (files) or not
// (pipes, terminals).
enum class Outputs { kFiles, kFileAndTerminal, kPipes };

// Standard output and standard error as `outputs` has them.
inline StringOutput standard_output(Outputs outputs) {
    return StringOutput(outputs != Outputs::kPipes);
}
inline StringOutput standard_error(Outputs outputs) {
    return StringOutput(outputs == Outputs::kFiles);
}

inline BatchRun run_batch_into(const std::vector<std::string>& args, ByteInputs& files,
                               StringOutput& out, StringOutput& err) {
    BatchRun run;
    run.status = run_batch(args, files, out, err, kUsage);
    run.out = std::move(out.text);
    run.err = std::move(err.text);
    return run;
}

inline BatchRun run_batch_with(const std::vector<std::string>& args, ByteInputs& files,
                               Outputs outputs = Outputs::kFiles) {
    StringOutput out = standard_output(outputs);
    StringOutput err = standard_error(outputs);
    return run_batch_into(args, files, out, err);
}

// A batch run over in-memory files.
inline BatchRun run_batch_in_memory(const std::vector<std::string>& args,
                                    const std::map<std::string, std::string>& files,
                                    Outputs outputs = Outputs::kFiles) {
    MemoryBatchFiles memory(files);
    return run_batch_with(args, memory, outputs);
}

// A batch run over the file system's files.
inline BatchRun run_batch_on_files(const std::vector<std::string>& args) {
    FdByteInputs files;
    return run_batch_with(args, files);
}

}  // namespace merivs::testing
