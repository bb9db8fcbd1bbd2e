#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/fd_io.h"

namespace merivs {

// What a batch run has to say: the output for standard output, the
// messages for standard error and the exit status.
struct BatchRun {
    int status = 0;
    std::string out;
    std::string err;
};

inline constexpr int kBatchOverflowStatus = 1;
inline constexpr int kBatchInputStatus = 2;

// A whole input file, or the errno of the open or read that failed.
using FileBytes = fd_io::ReadResult;

// Reads one input file by the name given; "-" is standard input.
using InputReader = std::function<FileBytes(const std::string& name)>;
FileBytes read_batch_input(const std::string& name);

// Runs `merivs --batch` with the arguments after --batch. An unusable
// command line or input file gives status 2 and no output at all; an
// analysis whose calculation overflows is left out with status 1.
BatchRun run_batch(const std::vector<std::string>& args,
                   const InputReader& read_input = read_batch_input);

}  // namespace merivs
