#include "batch/batch_scheduler.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/what_if_inputs.h"
#include "batch/batch_errors.h"
#include "batch/batch_format.h"
#include "batch/input_pass.h"
#include "batch/ordered_work.h"
#include "sources/filing_sources.h"
#include "toolkit/failure.h"
#include "toolkit/input_error.h"
#include "toolkit/program_exit.h"

namespace merivs {

namespace {

// Output is written on a thread of its own while the next rows are read:
// delivering touches only the writer, the output streams and the status.
constexpr auto kWritingApart = OrderedWork<Share>::Delivery::kApart;

// What standard error may hold back while the run could still be taken
// back; a run that says more starts over in two passes.
constexpr std::size_t kHeldErrorLimit = 1024 * 1024;

// What is under way at once, the inputs and the output of every share,
// stays within this whatever --jobs says: the shares of work get smaller as
// the threads get more. Larger shares are cheaper to hand on, so a run
// takes what the budget allows.
constexpr std::size_t kBudget = 20 * 1024 * 1024;

unsigned jobs_of(const BatchOptions& options) {
    return options.jobs != 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
}

ShareLimits share_limits(const BatchOptions& options, unsigned jobs) {
    ShareLimits limits;
    limits.sizes = options.format->sizes;
    limits.share_budget = kBudget / OrderedWork<Share>::most_under_way(jobs);
    // A share holds one whole row however small it is asked to be.
    limits.sizes.row_bytes_per_share =
        std::clamp(limits.share_budget / (1 + limits.sizes.output_per_row_byte), std::size_t{1},
                   limits.sizes.row_bytes_per_share);
    limits.longest_name = std::string_view("standard input").size();
    for (std::size_t input = 0; input < options.inputs.size(); ++input)
        limits.longest_name = std::max(limits.longest_name, options.inputs[input].name.size());
    // A message is at most a line of this much beside the name and line;
    // explained, an analysis may have four warnings.
    constexpr std::size_t kMessage = 192;
    limits.messages_bound = (options.explain ? 4 : 1) * (kMessage + limits.longest_name + 12);
    return limits;
}

// One run of batch mode: which passes go over the inputs, and what each
// keeps for the one after it.
class BatchRun {
  public:
    BatchRun(const BatchOptions& options, ByteInputs& files, ByteOutput& out, ByteOutput& err)
        : options_(options),
          files_(files),
          out_(out),
          err_(err),
          jobs_(jobs_of(options)),
          limits_(share_limits(options, jobs_)),
          work_(jobs_, [this](Share& share) { pass_->work_on(share); }) {}

    int run();

  private:
    // Tables written where the output can be taken back are computed and
    // written in one pass; a refusal takes it all back. Gives the exit
    // status, or nothing when the run must go again in two passes, the
    // first of which finds and reports every refusal before anything is
    // written.
    std::optional<int> run_in_one_pass();
    // The run's columns come from the tables' headers alone, so every header
    // is read before a row is. False when an input is not a table, or a
    // table cannot be read or read again; what was opened is kept for the
    // passes that read the rows.
    bool open_headers();
    bool write_in_one_pass(const Share& share);
    // What the one pass found and said is forgotten, for the two passes.
    void start_over();

    // Checks every input and writes nothing, keeping what the write pass
    // needs; a refusal is said and sets the status.
    void run_check_pass();
    bool keep_what_was_checked(Share& share);
    // Reads the filing source `input` and checks its analyses.
    void read_filing_source(std::size_t input, FilingSourceKind kind);

    // Computes and writes every analysis; gives the exit status.
    int run_write_pass();
    // The writer for the columns the run has settled, and the write pass that uses it.
    void begin_write_pass();
    bool write_share(const Share& share);

    std::string_view name_of(std::size_t input) const { return options_.inputs[input].name; }

    const BatchOptions& options_;
    ByteInputs& files_;
    ByteOutput& out_;
    ByteOutput& err_;
    const unsigned jobs_;
    const ShareLimits limits_;

    int status_ = exit_status::kDone;
    RunColumns columns_;
    KeptInputs kept_;
    // Made for the write pass, once the columns are settled.
    std::unique_ptr<BatchWriter> writer_;
    // The pass going now, whose shares the threads work on.
    std::optional<InputPass> pass_;
    OrderedWork<Share> work_;
    // What the one pass holds back from a standard error that cannot be
    // taken back, said once nothing can be.
    bool holding_errors_ = false;
    std::string held_errors_;
};

void BatchRun::read_filing_source(std::size_t input, FilingSourceKind kind) {
    const std::string name(name_of(input));
    std::vector<std::string> messages;
    try {
        auto set =
            std::make_shared<FilingSet>(read_filings(files_, name, kind, options_.forms, jobs_));
        for (const std::string_view column : filing_columns(set->accession_column))
            if (std::find(columns_.filing.begin(), columns_.filing.end(), column) ==
                columns_.filing.end())
                columns_.filing.emplace_back(column);
        AnalysisData data;
        for (const FilingAnalysis& filing : set->analyses) {
            const std::string item = name + ":" + filing.accession;
            if (!filing.error.empty()) {
                messages.push_back(input_error_text(InputError(0, filing.error).in_file(item)));
                continue;
            }
            data = filing.analysis.data;
            if (const auto unset = apply_scenario(data, options_.scenario)) {
                messages.push_back(
                    input_error_text(InputError(0, "--set " + *unset).in_file(item)));
                continue;
            }
            columns_.categories = std::max(columns_.categories, category_limit(data));
        }
        kept_.filing_sets[input] = std::move(set);
    } catch (const InputError& error) {
        messages.push_back(input_error_text(error.in_file(name)));
        kept_.filing_errors.emplace(input, error);
    } catch (const Failure& failure) {
        const InputError error = unreadable_input(failure);
        messages.push_back(input_error_text(error.in_file(name)));
        kept_.filing_errors.emplace(input, error);
    }
    // Going on, the write pass says it in its place.
    if (messages.empty() || options_.keep_going) return;
    status_ = exit_status::kRefused;
    for (const std::string& message : messages) err_.write(message);
}

bool BatchRun::keep_what_was_checked(Share& share) {
    columns_.categories = std::max(columns_.categories, share.categories);
    for (auto& [input, text] : share.kept) kept_.texts[input] = std::move(text);
    for (const auto& [input, kind] : share.found_filings) read_filing_source(input, kind);
    if (share.kind == Share::Kind::kFilingSource)
        read_filing_source(share.input, *named_filing_kind(options_.inputs[share.input]));
    // Going on, the write pass says it in its place.
    if (!share.refused || options_.keep_going) return true;
    status_ = exit_status::kRefused;
    // A table is refused once, at its first bad row.
    const bool table = options_.inputs[share.input].table;
    if (!table || kept_.refused_tables.insert(share.input).second) err_.write(share.err);
    return true;
}

bool BatchRun::write_share(const Share& share) {
    writer_->hand_on(share.out, out_);
    err_.write(share.err);
    status_ = std::max(status_, share.status);
    return !share.refused || options_.keep_going;
}

void BatchRun::begin_write_pass() {
    if (!columns_.filing.empty()) {
        std::vector<std::string> columns = columns_.filing;
        for (std::string& column : columns_.extra)
            if (std::find(columns.begin(), columns.end(), column) == columns.end())
                columns.push_back(std::move(column));
        columns_.extra = std::move(columns);
    }
    writer_ = options_.format->make_writer({.crlf = options_.crlf,
                                            .explain = options_.explain,
                                            .what_if = options_.what_if,
                                            .csv_safe = options_.csv_safe,
                                            .categories = columns_.categories,
                                            .extra_columns = columns_.extra,
                                            .textbook = !columns_.filing.empty()});
    pass_.emplace(Pass::kWrite, options_, files_, limits_, columns_, kept_, writer_.get());
}

bool BatchRun::open_headers() {
    for (std::size_t input = 0; input < options_.inputs.size(); ++input) {
        if (!options_.inputs[input].table) return false;
        OpenedTable opened = open_table(options_, files_, input);
        const bool usable = !opened.error && opened.table->rows->rereadable();
        if (opened.table) columns_.add_table(*opened.table->rows->layout());
        kept_.opened_tables[input] = std::move(opened);
        if (!usable) return false;
    }
    return true;
}

bool BatchRun::write_in_one_pass(const Share& share) {
    // Refused, the run is taken back and done again in two passes.
    if (share.refused && !options_.keep_going) return false;
    writer_->hand_on(share.out, out_);
    if (holding_errors_) {
        held_errors_ += share.err;
        if (held_errors_.size() > kHeldErrorLimit) return false;
    } else {
        err_.write(share.err);
    }
    status_ = std::max(status_, share.status);
    return true;
}

std::optional<int> BatchRun::run_in_one_pass() {
    if (!out_.can_take_back() || !open_headers()) return std::nullopt;
    begin_write_pass();
    holding_errors_ = !err_.can_take_back();
    writer_->begin(out_);
    bool finished = false;
    try {
        finished = work_.run([this](Share& share) { return pass_->next_share(share); },
                             [this](const Share& share) { return write_in_one_pass(share); },
                             kWritingApart);
    } catch (const Failure&) {
        // The output failed: what was said of the items written before goes out.
        err_.write(held_errors_);
        throw;
    }
    if (!finished) {
        out_.take_back();
        if (!holding_errors_) err_.take_back();
        return std::nullopt;
    }
    writer_->end(out_);
    err_.write(held_errors_);
    return status_;
}

void BatchRun::start_over() {
    status_ = exit_status::kDone;
    columns_ = RunColumns();
    writer_.reset();
    holding_errors_ = false;
    held_errors_ = std::string();  // its room too, which the two passes have no use for
}

void BatchRun::run_check_pass() {
    pass_.emplace(Pass::kCheck, options_, files_, limits_, columns_, kept_, nullptr);
    work_.run([this](Share& share) { return pass_->next_share(share); },
              [this](Share& share) { return keep_what_was_checked(share); });
}

int BatchRun::run_write_pass() {
    begin_write_pass();
    writer_->begin(out_);
    const bool finished =
        work_.run([this](Share& share) { return pass_->next_share(share); },
                  [this](const Share& share) { return write_share(share); }, kWritingApart);
    if (finished) writer_->end(out_);
    // A refused row (status 2) or a fault of the program (status 1) stops the run.
    return status_;
}

int BatchRun::run() {
    if (const std::optional<int> status = run_in_one_pass()) return *status;
    start_over();
    run_check_pass();
    if (status_ != exit_status::kDone) return status_;
    return run_write_pass();
}

}  // namespace

int schedule_batch(const BatchOptions& options, ByteInputs& files, ByteOutput& out,
                   ByteOutput& err) {
    return BatchRun(options, files, out, err).run();
}

}  // namespace merivs
