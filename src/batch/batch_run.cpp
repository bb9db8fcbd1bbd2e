/*
 * Turns the arguments into options and the options into a run, with each stage's exception ending
 * as a message on `err` and an exit status: InputError from parsing, Failure from the run.
 */
#include "batch/batch_run.h"

#include "batch/batch_errors.h"
#include "batch/batch_options.h"
#include "batch/batch_scheduler.h"
#include "toolkit/failure.h"
#include "toolkit/program_exit.h"

namespace merivs {

int run_batch(const std::vector<std::string>& args, ByteInputs& files, ByteOutput& out,
              ByteOutput& err, std::string_view usage) {
    // The parsed inputs point into `args`, so `args` must stay unchanged until schedule_batch
    // returns.
    BatchOptions options;
    try {
        options = parse_batch_options(args);
    } catch (const InputError& error) {
        err.write(input_error_text(error) + std::string(usage));
        return exit_status::kRefused;
    }
    for (const std::string& notice : options.notices) err.write("merivs: " + notice + "\n");
    try {
        return schedule_batch(options, files, out, err);
    } catch (const Failure& failure) {
        err.write("merivs: standard output: " + std::string(failure.what()) + "\n");
        return exit_status::kFailed;
    }
}

}  // namespace merivs
