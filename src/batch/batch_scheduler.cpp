#include "batch/batch_scheduler.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <thread>

#include "analysis/analysis_file.h"
#include "analysis/growth.h"
#include "analysis/what_if_inputs.h"
#include "batch/analysis_warnings.h"
#include "batch/batch_errors.h"
#include "batch/batch_format.h"
#include "batch/batch_io.h"
#include "batch/batch_item.h"
#include "batch/ordered_work.h"
#include "batch/table_input.h"
#include "batch/text_input.h"
#include "sources/filing_sources.h"
#include "toolkit/failure.h"
#include "toolkit/printable_text.h"
#include "toolkit/program_exit.h"

namespace merivs {

namespace {

// A share of the inputs, worked on by one thread, and what came of it.
struct Task {
    enum class Kind {
        kFiles,   // `count` analysis files from `input` on
        kText,    // the analysis file in `bytes`, which cannot be read again
        kRows,    // whole records of the table `input`, from `first_line`
        kFailed,  // `input` could not be opened or its header read; `err` says why
        // First pass: `input`, a filing source, read whole by the delivering thread.
        kFilingSource,
        kFilings,  // `count` analyses of the filing source `input`, from `first`
    };
    Kind kind = Kind::kFiles;
    std::size_t input = 0;
    std::size_t count = 0;
    // Shared with the table, so that they live as long as a row may need them.
    std::shared_ptr<const CsvLayout> layout;
    // Where each of the table's own columns stands among the run's.
    std::shared_ptr<const std::vector<std::size_t>> extra_slots;
    std::string bytes;
    int first_line = 0;
    std::shared_ptr<const FilingSet> filings;
    std::size_t first = 0;

    std::string out;
    std::string err;
    int status = exit_status::kDone;
    bool refused = false;  // an input or a row broke a rule
    int categories = 0;    // the most categories an analysis had
    // First pass: the texts of inputs that cannot be read a second time.
    std::vector<std::pair<std::size_t, std::string>> kept;
    // First pass: the inputs whose contents show a filing source.
    std::vector<std::pair<std::size_t, FilingSourceKind>> found_filings;

    // Kept from use to use for their storage.
    AnalysisFile analysis;
    CsvRow row;
    BatchItem item;
    std::vector<std::string_view> cells;

    void start(Kind new_kind, std::size_t new_input) {
        kind = new_kind;
        input = new_input;
        count = 0;
        layout.reset();
        extra_slots.reset();
        bytes.clear();
        first_line = 0;
        filings.reset();
        first = 0;
        item.filing = nullptr;
        out.clear();
        err.clear();
        status = exit_status::kDone;
        refused = false;
        categories = 0;
        kept.clear();
        found_filings.clear();
    }
};

constexpr std::string_view kOverflowError = "Overflow";

// An item with no titles and no extra cells, for an input refused before
// any of it could be read.
void clear_row_item(Task& task) {
    for (const TitleField& title : kTitleFields) (task.item.titles.*title.text).clear();
    task.item.extra.clear();
}

// The row's own cells placed among the run's extra columns.
void place_extra(Task& task) {
    auto& extra = task.item.extra;
    if (!task.extra_slots) {
        extra.clear();  // the first pass, which writes nothing
        return;
    }
    const std::vector<std::size_t>& slots = *task.extra_slots;
    extra.assign(slots.empty() ? 0 : *std::max_element(slots.begin(), slots.end()) + 1,
                 std::nullopt);
    for (std::size_t i = 0; i < slots.size() && i < task.row.extra.size(); ++i)
        extra[slots[i]] = task.row.extra[i];
}

// A table being cut into shares of rows.
struct Table {
    std::size_t input = 0;
    std::optional<TableInput> rows;
    std::shared_ptr<const std::vector<std::size_t>> extra_slots;  // made for the second pass
    // Whether what its header says of its columns has been said.
    bool noticed = false;
};

// A table opened ahead of the pass that reads its rows, or why it could not be.
struct OpenedTable {
    std::unique_ptr<Table> table;
    std::optional<InputError> error;
};

// Output is written on a thread of its own while the next rows are read:
// delivering touches only the writer, the output streams and the status.
constexpr auto kWritingApart = OrderedWork<Task>::Delivery::kApart;

// What standard error may hold back while the run could still be taken
// back; a run that says more starts over in two passes.
constexpr std::size_t kHeldErrorLimit = 1024 * 1024;

class Batch {
  public:
    Batch(const BatchOptions& options, ByteInputs& files, ByteOutput& out, ByteOutput& err)
        : options_(options), files_(files), out_(out), err_(err) {}

    int run();

  private:
    using Made = OrderedWork<Task>::Made;
    // Tables written where the output can be taken back are computed and
    // written in one pass; a refusal takes it all back. Gives the exit
    // status, or nothing when the run must go again in two passes, the
    // first of which finds and reports every refusal before anything is
    // written.
    std::optional<int> run_in_one_pass(OrderedWork<Task>& work);
    bool open_headers();
    bool deliver_in_one_pass(const Task& task);
    void start_over();
    void make_writer();

    Made make(Task& task);
    OpenedTable open_table(std::size_t input) const;
    bool open_table(Task& task, std::size_t input);
    void reserve_output(Task& task, std::size_t size) const;
    bool size_rows(Task& task);
    void size_first_share();
    void let_go_of_large_storage(Task& task, const CsvLayout& layout) const;
    std::size_t largest_item() const;
    void work(Task& task);
    void work_on_text(Task& task, std::size_t input, std::string_view text);
    void work_on_rows(Task& task);
    void work_on_filings(Task& task);
    // Whether the contents of `input`, which failed to be read as an
    // analysis file or begin as a zip, show a filing source; if so it is
    // noted in the task, for the first pass to read.
    bool found_filing(Task& task, std::size_t input) const;
    // First pass: reads the filing source `input` and checks its analyses.
    void read_filing_source(std::size_t input, FilingSourceKind kind);
    // Second pass: where the filing source `input` was read in the first.
    bool filing_source(std::size_t input) const {
        return filing_sets_.contains(input) || filing_errors_.contains(input);
    }
    bool make_filings(Task& task);
    // The kind of filing source the command line says `input` is, if any.
    std::optional<FilingSourceKind> named_filing_kind(std::size_t input) const {
        switch (options_.inputs[input].filings) {
            case FilingLookup::kDataSet:
                return FilingSourceKind::kDataSet;
            case FilingLookup::kCompanyFacts:
                return FilingSourceKind::kCompanyFacts;
            case FilingLookup::kNone:
            case FilingLookup::kByContents:
                break;
        }
        return std::nullopt;
    }
    // Computes `inputs` into `task.item` and writes it; they are `input` or
    // the row of it on `line`.
    void analyse(Task& task, const AnalysisData& inputs, std::size_t input, int line);
    bool deliver_checked(Task& task);
    bool deliver_output(const Task& task);

    void refuse(Task& task, std::size_t input, const InputError& error) const;
    // In the second pass with --keep-going, the refused input `input` (the
    // row of it the error is on) written in its place, with the titles and
    // extra cells already in `task.item`.
    void write_refused(Task& task, std::size_t input, const InputError& error) const;
    // The item's name: the input, and a table row's line.
    void name_item(Task& task, std::size_t input, int line) const;
    void settle_columns(Table& table);
    std::string_view name_of(std::size_t input) const { return options_.inputs[input].name; }

    const BatchOptions& options_;
    ByteInputs& files_;
    ByteOutput& out_;
    ByteOutput& err_;

    // The first pass checks every input and writes nothing; the second
    // computes and writes.
    bool checking_ = true;
    int status_ = exit_status::kDone;
    int categories_ = 0;                      // the most any analysis or table header has
    std::vector<std::string> extra_columns_;  // the tables' own, from the first pass
    // The filings' identities and tags, which come first among the extra
    // columns whenever the sources are read.
    std::vector<std::string> filing_columns_;
    // Made for the second pass, once the first has found what it needs.
    std::unique_ptr<BatchWriter> writer_;
    // The format's, made smaller where many threads would hold too much.
    BatchWorkSizes sizes_ = options_.format->sizes;
    unsigned jobs_ = 1;
    // What each task under way may hold, of what is at most held at once.
    std::size_t task_budget_ = 0;
    // The longest name of an input, standard input's in words among them.
    std::size_t longest_name_ = 0;
    // The most the messages about one item say: an overflow or a refusal,
    // or up to four warnings, each naming its input and line.
    std::size_t messages_bound_ = 0;
    // The most one item of a table row writes and says beside its row's own
    // text; for the first pass, which writes nothing, its messages alone.
    std::size_t item_bound_ = 0;
    // The rows the next share is asked for, sized on the share before.
    std::size_t row_target_ = 0;

    // Where the making of tasks stands; only the calling thread makes.
    std::size_t next_input_ = 0;
    std::unique_ptr<Table> table_;
    // Inputs that cannot be read twice (standard input, pipes), kept from
    // the first pass: an analysis file's text, a table open after its header.
    std::map<std::size_t, std::string> kept_texts_;
    std::map<std::size_t, std::unique_ptr<Table>> kept_tables_;
    std::set<std::size_t> refused_tables_;
    // Opened for their headers before the pass that reads their rows.
    std::map<std::size_t, OpenedTable> opened_tables_;
    // The filing sources, read in the first pass and kept for the second,
    // or why they could not be read.
    std::map<std::size_t, std::shared_ptr<const FilingSet>> filing_sets_;
    std::map<std::size_t, InputError> filing_errors_;
    // The filing source the second pass hands out, the next of its analyses,
    // and where its columns stand among the run's.
    std::shared_ptr<const FilingSet> filing_set_;
    std::size_t filing_input_ = 0;
    std::size_t next_filing_ = 0;
    std::shared_ptr<const std::vector<std::size_t>> filing_slots_;
    // What the one pass holds back from a standard error that cannot be
    // taken back, said once nothing can be.
    bool holding_errors_ = false;
    std::string held_errors_;
};

void Batch::refuse(Task& task, std::size_t input, const InputError& error) const {
    // An analysis of a filing is named by its submission, already in the item.
    const bool filing = task.kind == Task::Kind::kFilings;
    task.err +=
        input_error_text(error.in_file(filing ? task.item.file : std::string(name_of(input))));
    // Going on, a refusal fails the run as an overflow does.
    task.status =
        std::max(task.status, options_.keep_going ? exit_status::kFailed : exit_status::kRefused);
    task.refused = true;
    if (options_.keep_going && !checking_) write_refused(task, input, error);
}

void Batch::name_item(Task& task, std::size_t input, int line) const {
    // Assigned in place, so that the name's room is kept from row to row.
    task.item.file = name_of(input);
    if (line <= 0) return;
    char number[16];
    char* const number_end = std::to_chars(number, number + sizeof number, line).ptr;
    task.item.file += ':';
    task.item.file.append(number, number_end);
}

void Batch::write_refused(Task& task, std::size_t input, const InputError& error) const {
    BatchItem& item = task.item;
    if (task.kind != Task::Kind::kFilings) name_item(task, input, error.line());
    item.outcome = BatchItem::Outcome::kRefused;
    item.error = printable_text(error.what());
    item.warnings.clear();
    writer_->item(task.out, item);
}

// The run's columns are settled by the first pass; each table's own
// columns are then placed among them.
void Batch::settle_columns(Table& table) {
    const CsvLayout& layout = *table.rows->layout();
    if (checking_) {
        categories_ = std::max(categories_, layout.categories);
        for (const std::string& name : layout.extra_names)
            if (std::find(extra_columns_.begin(), extra_columns_.end(), name) ==
                extra_columns_.end())
                extra_columns_.push_back(name);
        return;
    }
    auto slots = std::make_shared<std::vector<std::size_t>>();
    for (const std::string& name : layout.extra_names)
        slots->push_back(
            static_cast<std::size_t>(std::find(extra_columns_.begin(), extra_columns_.end(), name) -
                                     extra_columns_.begin()));
    table.extra_slots = std::move(slots);
}

OpenedTable Batch::open_table(std::size_t input) const {
    OpenedTable opened;
    opened.table = std::make_unique<Table>();
    opened.table->input = input;
    try {
        opened.table->rows.emplace(files_, std::string(name_of(input)), options_.separator,
                                   options_.decimal);
    } catch (const InputError& error) {
        opened.table.reset();
        opened.error = error;
    }
    return opened;
}

bool Batch::open_table(Task& task, std::size_t input) {
    if (const auto kept = kept_tables_.find(input); kept != kept_tables_.end()) {
        table_ = std::move(kept->second);
        kept_tables_.erase(kept);
        settle_columns(*table_);
        return true;
    }
    OpenedTable opened;
    if (const auto ahead = opened_tables_.find(input); ahead != opened_tables_.end()) {
        opened = std::move(ahead->second);
        opened_tables_.erase(ahead);
    } else {
        opened = open_table(input);
    }
    if (opened.error) {
        // A table that cannot be read is an item of its own, with no titles.
        clear_row_item(task);
        refuse(task, input, *opened.error);
        return false;
    }
    std::unique_ptr<Table> table = std::move(opened.table);
    settle_columns(*table);
    if (checking_ && !table->rows->rereadable()) {
        // Its rows can be read once only: in the second pass.
        kept_tables_[input] = std::move(table);
    } else {
        table_ = std::move(table);
    }
    return true;
}

// The output's room is made here, on the thread that makes the tasks, so
// that the threads at work allocate nothing large: memory a thread frees
// stays with its own allocator, and would add up over many threads.
void Batch::reserve_output(Task& task, std::size_t size) const {
    if (!checking_) task.out.reserve(size);
}

// The next share of the filing source being handed out, if any is left.
bool Batch::make_filings(Task& task) {
    if (!filing_set_) return false;
    const std::size_t left = filing_set_->analyses.size() - next_filing_;
    if (left == 0) {
        filing_set_.reset();
        return false;
    }
    task.start(Task::Kind::kFilings, filing_input_);
    task.filings = filing_set_;
    task.extra_slots = filing_slots_;
    task.first = next_filing_;
    task.count = std::min(left, sizes_.files_per_share);
    next_filing_ += task.count;
    reserve_output(task, task.count * sizes_.output_per_file);
    return true;
}

// What a share of rows may come to: at most an item per line, each
// writing no more than the largest item beside its row's own text, which
// may grow by the format's factor, and the cells of the row being read. The
// room for the output is made, and the next share sized on it; true where
// it is more than a task's budget, so that it is worked on alone and no
// more than one such is held at once.
bool Batch::size_rows(Task& task) {
    const auto items = static_cast<std::size_t>(table_->rows->next_line() - task.first_line) + 1;
    const std::size_t bytes = task.bytes.size();
    const std::size_t output =
        items * (item_bound_ - messages_bound_) + bytes * sizes_.output_per_row_byte;
    const std::size_t cells = task.layout->columns * sizeof(std::string_view) +
                              task.layout->extra_names.size() * sizeof(std::string_view) +
                              extra_columns_.size() * sizeof(std::optional<std::string_view>);
    const std::size_t most = output + items * messages_bound_ + cells;
    // Room beyond what a task may keep would only be let go again.
    reserve_output(task, std::min(output, 2 * task_budget_));
    row_target_ =
        std::clamp(static_cast<std::size_t>(static_cast<double>(task_budget_) *
                                            static_cast<double>(bytes) / static_cast<double>(most)),
                   std::size_t{1}, sizes_.row_bytes_per_share);
    return most > 2 * task_budget_;
}

// Before any row is seen, a share is sized as if every row were the
// shortest, a cell and its line end, each an item.
void Batch::size_first_share() {
    row_target_ = std::clamp(task_budget_ / (sizes_.output_per_row_byte + item_bound_ / 2),
                             std::size_t{1}, sizes_.row_bytes_per_share);
}

// A task is reused with its storage; what a long row or a share worked on
// alone made it take is let go, so that every task kept does not come to
// hold as much. The cells a table's rows all need are kept: a share of so
// wide a table is worked on alone, by the task last used.
void Batch::let_go_of_large_storage(Task& task, const CsvLayout& layout) const {
    const std::size_t most = 2 * task_budget_;
    if (task.bytes.capacity() > most) std::string().swap(task.bytes);
    if (task.out.capacity() > most) std::string().swap(task.out);
    if (task.err.capacity() > most) std::string().swap(task.err);
    if (task.cells.capacity() * sizeof(std::string_view) > most &&
        task.cells.capacity() > 2 * layout.columns)
        std::vector<std::string_view>().swap(task.cells);
}

// The largest an item of a table row writes beside its row's own text: a
// computed analysis of the run's categories and extra columns, named by the
// longest input, its figures all zero (each lever then has its reason in
// words) or of the longest text; half as much again, for figures whose
// text or results run longer still.
std::size_t Batch::largest_item() const {
    BatchItem item;
    item.file.assign(longest_name_, 'x');
    item.file += ":2147483647";
    item.extra.assign(extra_columns_.size(), std::string_view());
    std::size_t largest = 0;
    for (const auto& [amount, rate] :
         {std::pair{0.0f, 0.0f}, std::pair{-0.012345678f, 0.12345678f}}) {
        AnalysisData inputs;
        inputs.set_category_count(static_cast<float>(std::max(categories_, 1)));
        for (float AnalysisData::*figure : {&AnalysisData::equity, &AnalysisData::dividends,
                                            &AnalysisData::earnings_after_dividends,
                                            &AnalysisData::beginning_assets, &AnalysisData::ebit})
            inputs.*figure = amount;
        inputs.tax_rate = rate;
        for (const Category c : inputs.categories()) {
            inputs.debt[c.index()] = amount;
            inputs.interest_rate[c.index()] = rate;
        }
        if (compute_growth_from(inputs, item.data) == GrowthOutcome::kOverflow) continue;
        item.warnings = analysis_warnings(inputs);
        std::string out;
        writer_->item(out, item);
        largest = std::max(largest, out.size());
    }
    return largest + largest / 2;
}

Batch::Made Batch::make(Task& task) {
    const auto& inputs = options_.inputs;
    for (;;) {
        if (make_filings(task)) return Made::kTask;
        if (table_) {
            const std::size_t input = table_->input;
            if (refused_tables_.contains(input)) {
                table_.reset();
                continue;
            }
            task.start(Task::Kind::kRows, input);
            task.extra_slots = table_->extra_slots;
            let_go_of_large_storage(task, *table_->rows->layout());
            if (!checking_ && !table_->noticed) {
                // Said once, with the table's first rows or in their place.
                table_->noticed = true;
                const std::string notice = close_names_notice(*table_->rows->layout());
                if (!notice.empty())
                    task.err = "merivs: " + shown_input(name_of(input), 0) + ": " + notice + "\n";
            }
            try {
                const bool more = table_->rows->next(task.bytes, task.first_line, row_target_);
                task.layout = table_->rows->layout();
                if (more) {
                    const bool alone = size_rows(task);
                    // Rows that come slowly are written as they come.
                    return table_->rows->paused() || alone ? Made::kTaskThenHandOn : Made::kTask;
                }
                table_.reset();
                if (task.err.empty()) continue;
                task.bytes.clear();
                return Made::kTask;
            } catch (const InputError& error) {
                clear_row_item(task);
                refuse(task, input, error);
            }
            task.kind = Task::Kind::kFailed;
            // Going on, the rows after a row too long are read; any other
            // error ends the table's rows.
            if (!options_.keep_going) table_.reset();
            return Made::kTask;
        }
        if (next_input_ == inputs.size()) return Made::kNone;
        const std::size_t input = next_input_++;
        if (checking_ && named_filing_kind(input)) {
            task.start(Task::Kind::kFilingSource, input);
            return Made::kTask;
        }
        if (!checking_ && filing_source(input)) {
            if (const auto error = filing_errors_.find(input); error != filing_errors_.end()) {
                task.start(Task::Kind::kFailed, input);
                clear_row_item(task);
                refuse(task, input, error->second);
                return Made::kTask;
            }
            filing_set_ = filing_sets_.at(input);
            filing_input_ = input;
            next_filing_ = 0;
            auto slots = std::make_shared<std::vector<std::size_t>>();
            for (const std::string_view name : filing_columns(filing_set_->accession_column))
                slots->push_back(static_cast<std::size_t>(
                    std::find(extra_columns_.begin(), extra_columns_.end(), name) -
                    extra_columns_.begin()));
            filing_slots_ = std::move(slots);
            continue;
        }
        if (inputs[input].table) {
            task.start(Task::Kind::kFailed, input);
            if (open_table(task, input)) continue;
            return Made::kTask;
        }
        if (const auto kept = kept_texts_.find(input); kept != kept_texts_.end()) {
            task.start(Task::Kind::kText, input);
            task.bytes = std::move(kept->second);
            kept_texts_.erase(kept);
            return Made::kTask;
        }
        task.start(Task::Kind::kFiles, input);
        task.count = 1;
        while (task.count < sizes_.files_per_share && next_input_ < inputs.size() &&
               !inputs[next_input_].table && !kept_texts_.contains(next_input_) &&
               !named_filing_kind(next_input_) && !filing_source(next_input_)) {
            ++task.count;
            ++next_input_;
        }
        reserve_output(task, task.count * sizes_.output_per_file);
        return Made::kTask;
    }
}

void Batch::work(Task& task) {
    try {
        switch (task.kind) {
            case Task::Kind::kFailed:
            case Task::Kind::kFilingSource:
                return;
            case Task::Kind::kFilings:
                work_on_filings(task);
                return;
            case Task::Kind::kText:
                work_on_text(task, task.input, task.bytes);
                return;
            case Task::Kind::kRows:
                work_on_rows(task);
                return;
            case Task::Kind::kFiles:
                break;
        }
        for (std::size_t input = task.input; input < task.input + task.count; ++input) {
            std::optional<std::string> text;
            try {
                TextInput file(files_.open(std::string(name_of(input))));
                text = read_up_to(file, kAnalysisFileLimit);
                if (checking_ && !file.rereadable()) task.kept.emplace_back(input, *text);
            } catch (const Failure& failure) {
                if (found_filing(task, input)) continue;
                clear_row_item(task);
                refuse(task, input, unreadable_input(failure));
            } catch (const InputError& error) {
                clear_row_item(task);
                refuse(task, input, error);
            }
            if (text && may_be_filing(*text) && found_filing(task, input)) continue;
            if (text) work_on_text(task, input, *text);
            // The second pass stops at the first refusal, unless it goes on;
            // the first reports them all.
            if (task.refused && !checking_ && !options_.keep_going) return;
        }
    } catch (const std::exception& error) {
        task.err += internal_error_text(error.what());
        task.status = exit_status::kFailed;
        task.refused = true;
    }
}

bool Batch::found_filing(Task& task, std::size_t input) const {
    if (!checking_ || options_.inputs[input].filings != FilingLookup::kByContents) return false;
    const std::optional<FilingSourceKind> kind =
        filing_source_kind(files_, std::string(name_of(input)));
    if (kind) task.found_filings.emplace_back(input, *kind);
    return kind.has_value();
}

void Batch::work_on_text(Task& task, std::size_t input, std::string_view text) {
    if (text.size() > kAnalysisFileLimit) {
        refuse(task, input, InputError(0, "larger than 1 MiB"));
        return;
    }
    try {
        task.analysis = parse_analysis_file(text);
    } catch (const InputError& error) {
        clear_row_item(task);
        refuse(task, input, error);
        return;
    }
    if (const auto unset = apply_scenario(task.analysis.data, options_.scenario)) {
        clear_row_item(task);
        refuse(task, input, InputError(0, "--set " + *unset));
        return;
    }
    task.categories = std::max(task.categories, category_limit(task.analysis.data));
    if (checking_) return;
    name_item(task, input, 0);
    task.item.extra.clear();
    task.item.titles = task.analysis.titles;
    analyse(task, task.analysis.data, input, 0);
}

void Batch::work_on_rows(Task& task) {
    TableRows rows(task.bytes, task.first_line);
    const CsvLayout& layout = *task.layout;
    BatchItem& item = task.item;
    for (;;) {
        bool read = false;
        try {
            read = rows.next(layout, task.cells, task.row);
        } catch (const InputError& error) {
            // What was read of the row goes with its error.
            item.titles = task.row.analysis.titles;
            place_extra(task);
            refuse(task, task.input, error);
            if (!options_.keep_going) return;
            continue;
        }
        if (!read) return;
        if (const auto unset = apply_scenario(task.row.analysis.data, options_.scenario)) {
            item.titles = task.row.analysis.titles;
            place_extra(task);
            refuse(task, task.input, InputError(rows.line(), "--set " + *unset));
            if (!options_.keep_going) return;
            continue;
        }
        if (checking_) continue;
        name_item(task, task.input, rows.line());
        place_extra(task);
        item.titles = task.row.analysis.titles;
        analyse(task, task.row.analysis.data, task.input, rows.line());
    }
}

void Batch::work_on_filings(Task& task) {
    BatchItem& item = task.item;
    const std::vector<std::size_t>& slots = *task.extra_slots;
    for (std::size_t i = task.first; i < task.first + task.count; ++i) {
        const FilingAnalysis& filing = task.filings->analyses[i];
        item.file = name_of(task.input);
        item.file += ':';
        item.file += filing.accession;
        item.titles = filing.analysis.titles;
        item.filing = &filing;
        item.extra.assign(slots.empty() ? 0 : *std::max_element(slots.begin(), slots.end()) + 1,
                          std::nullopt);
        for (std::size_t cell = 0; cell < slots.size() && cell < filing.cells.size(); ++cell)
            item.extra[slots[cell]] = filing.cells[cell];
        if (!filing.error.empty()) {
            refuse(task, task.input, InputError(0, filing.error));
            continue;
        }
        task.analysis.data = filing.analysis.data;
        if (const auto unset = apply_scenario(task.analysis.data, options_.scenario)) {
            refuse(task, task.input, InputError(0, "--set " + *unset));
            continue;
        }
        analyse(task, task.analysis.data, task.input, 0);
    }
}

void Batch::read_filing_source(std::size_t input, FilingSourceKind kind) {
    const std::string name(name_of(input));
    std::vector<std::string> messages;
    try {
        auto set =
            std::make_shared<FilingSet>(read_filings(files_, name, kind, options_.forms, jobs_));
        for (const std::string_view column : filing_columns(set->accession_column))
            if (std::find(filing_columns_.begin(), filing_columns_.end(), column) ==
                filing_columns_.end())
                filing_columns_.emplace_back(column);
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
            categories_ = std::max(categories_, category_limit(data));
        }
        filing_sets_[input] = std::move(set);
    } catch (const InputError& error) {
        messages.push_back(input_error_text(error.in_file(name)));
        filing_errors_.emplace(input, error);
    } catch (const Failure& failure) {
        const InputError error = unreadable_input(failure);
        messages.push_back(input_error_text(error.in_file(name)));
        filing_errors_.emplace(input, error);
    }
    // Going on, the second pass says it in its place.
    if (messages.empty() || options_.keep_going) return;
    status_ = exit_status::kRefused;
    for (const std::string& message : messages) err_.write(message);
}

void Batch::analyse(Task& task, const AnalysisData& inputs, std::size_t input, int line) {
    BatchItem& item = task.item;
    // Made only for a message: most analyses have none.
    const auto shown = [&] {
        return task.kind == Task::Kind::kFilings ? shown_input(item.file, 0)
                                                 : shown_input(name_of(input), line);
    };
    if (options_.explain) {
        item.warnings = analysis_warnings(inputs);
    } else {
        item.warnings.clear();
    }
    if (compute_growth_from(inputs, item.data) == GrowthOutcome::kOverflow) {
        task.err += shown() +
                    ": Overflow: a step of the calculation leaves the single-precision range; "
                    "the analysis is written with no results\n";
        task.status = std::max(task.status, exit_status::kFailed);
        item.outcome = BatchItem::Outcome::kOverflow;
        item.error = kOverflowError;
        writer_->item(task.out, item);
        return;
    }
    item.outcome = BatchItem::Outcome::kComputed;
    item.error.clear();
    if (!item.warnings.empty()) {
        const std::string name = shown();
        for (const std::string& warning : item.warnings)
            task.err += name + ": warning: " + warning + "\n";
    }
    writer_->item(task.out, item);
}

bool Batch::deliver_checked(Task& task) {
    categories_ = std::max(categories_, task.categories);
    for (auto& [input, text] : task.kept) kept_texts_[input] = std::move(text);
    for (const auto& [input, kind] : task.found_filings) read_filing_source(input, kind);
    if (task.kind == Task::Kind::kFilingSource)
        read_filing_source(task.input, *named_filing_kind(task.input));
    // Going on, the second pass says it in its place.
    if (!task.refused || options_.keep_going) return true;
    status_ = exit_status::kRefused;
    // A table is refused once, at its first bad row.
    const bool table = options_.inputs[task.input].table;
    if (!table || refused_tables_.insert(task.input).second) err_.write(task.err);
    return true;
}

bool Batch::deliver_output(const Task& task) {
    writer_->hand_on(task.out, out_);
    err_.write(task.err);
    status_ = std::max(status_, task.status);
    return !task.refused || options_.keep_going;
}

// What is under way at once, the inputs and the output of every task,
// stays within this whatever --jobs says: the shares of work get smaller as
// the threads get more. Larger shares are cheaper to hand on, so a run
// takes what the budget allows.
constexpr std::size_t kBudget = 12 * 1024 * 1024;

void Batch::make_writer() {
    if (!filing_columns_.empty()) {
        std::vector<std::string> columns = filing_columns_;
        for (std::string& column : extra_columns_)
            if (std::find(columns.begin(), columns.end(), column) == columns.end())
                columns.push_back(std::move(column));
        extra_columns_ = std::move(columns);
    }
    writer_ = options_.format->make_writer({.crlf = options_.crlf,
                                            .explain = options_.explain,
                                            .what_if = options_.what_if,
                                            .csv_safe = options_.csv_safe,
                                            .categories = categories_,
                                            .extra_columns = extra_columns_,
                                            .textbook = !filing_columns_.empty()});
    const std::size_t item = largest_item();
    item_bound_ = item + messages_bound_;
    size_first_share();
    // An analysis file is read whole, at most 1 MiB, but most take a few hundred bytes.
    sizes_.files_per_share =
        std::clamp(task_budget_ / std::max(item, options_.format->sizes.output_per_file),
                   std::size_t{1}, options_.format->sizes.files_per_share);
}

// The run's columns come from the tables' headers alone, so every header
// is read before a row is. False when an input is not a table, or a
// table cannot be read or read again; what was opened is kept for the
// passes that read the rows.
bool Batch::open_headers() {
    for (std::size_t input = 0; input < options_.inputs.size(); ++input) {
        if (!options_.inputs[input].table) return false;
        OpenedTable opened = open_table(input);
        const bool usable = !opened.error && opened.table->rows->rereadable();
        if (opened.table) settle_columns(*opened.table);
        opened_tables_[input] = std::move(opened);
        if (!usable) return false;
    }
    return true;
}

bool Batch::deliver_in_one_pass(const Task& task) {
    // Refused, the run is taken back and done again in two passes.
    if (task.refused && !options_.keep_going) return false;
    writer_->hand_on(task.out, out_);
    if (holding_errors_) {
        held_errors_ += task.err;
        if (held_errors_.size() > kHeldErrorLimit) return false;
    } else {
        err_.write(task.err);
    }
    status_ = std::max(status_, task.status);
    return true;
}

std::optional<int> Batch::run_in_one_pass(OrderedWork<Task>& work) {
    if (!out_.can_take_back() || !open_headers()) return std::nullopt;
    checking_ = false;
    make_writer();
    holding_errors_ = !err_.can_take_back();
    writer_->begin(out_);
    bool finished = false;
    try {
        finished =
            work.run([this](Task& task) { return make(task); },
                     [this](const Task& task) { return deliver_in_one_pass(task); }, kWritingApart);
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

void Batch::start_over() {
    checking_ = true;
    status_ = exit_status::kDone;
    categories_ = 0;
    extra_columns_.clear();
    filing_columns_.clear();
    writer_.reset();
    item_bound_ = messages_bound_;
    size_first_share();
    next_input_ = 0;
    table_.reset();
    holding_errors_ = false;
    held_errors_ = std::string();  // its room too, which the two passes have no use for
}

int Batch::run() {
    const unsigned jobs =
        options_.jobs != 0 ? options_.jobs : std::max(1u, std::thread::hardware_concurrency());
    jobs_ = jobs;
    task_budget_ = kBudget / OrderedWork<Task>::most_under_way(jobs);
    // A share holds one whole row however small it is asked to be.
    sizes_.row_bytes_per_share = std::clamp(task_budget_ / (1 + sizes_.output_per_row_byte),
                                            std::size_t{1}, sizes_.row_bytes_per_share);
    longest_name_ = std::string_view("standard input").size();
    for (std::size_t input = 0; input < options_.inputs.size(); ++input)
        longest_name_ = std::max(longest_name_, name_of(input).size());
    // A message is at most a line of this much beside the name and line;
    // explained, an analysis may have four warnings.
    constexpr std::size_t kMessage = 192;
    messages_bound_ = (options_.explain ? 4 : 1) * (kMessage + longest_name_ + 12);
    item_bound_ = messages_bound_;
    size_first_share();
    OrderedWork<Task> work(jobs, [this](Task& task) { this->work(task); });
    if (const std::optional<int> status = run_in_one_pass(work)) return *status;
    start_over();
    const auto make = [this](Task& task) { return this->make(task); };

    work.run(make, [this](Task& task) { return deliver_checked(task); });
    if (status_ != exit_status::kDone) return status_;

    checking_ = false;
    next_input_ = 0;
    make_writer();
    writer_->begin(out_);
    const bool finished = work.run(
        make, [this](Task& task) { return deliver_output(task); }, kWritingApart);
    if (finished) writer_->end(out_);
    // A refused row (status 2) or a fault of the program (status 1) stops the run.
    return status_;
}

}  // namespace

int schedule_batch(const BatchOptions& options, ByteInputs& files, ByteOutput& out,
                   ByteOutput& err) {
    return Batch(options, files, out, err).run();
}

}  // namespace merivs
