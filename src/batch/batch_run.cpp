#include "batch/batch_run.h"

#include "batch/batch_options.h"
#include "batch/batch_scheduler.h"
#include "toolkit/failure.h"
#include "toolkit/printable_text.h"

namespace merivs {

int run_batch(const std::vector<std::string>& args, ByteInputs& files, ByteOutput& out,
              ByteOutput& err, std::string_view usage) {
    BatchOptions options;
    try {
        options = parse_batch_options(args);
    } catch (const BatchUsageError& error) {
        err.write("merivs: " + printable_text(error.what()) + "\n" + std::string(usage));
        return kBatchInputStatus;
    }
    try {
        return schedule_batch(options, files, out, err);
    } catch (const Failure& failure) {
        err.write("merivs: standard output: " + std::string(failure.what()) + "\n");
        return kBatchOverflowStatus;
    }
}

}  // namespace merivs
