#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/analysis_file.h"
#include "batch/batch_format.h"
#include "batch/batch_item.h"
#include "batch/batch_options.h"
#include "batch/csv_records.h"
#include "batch/ordered_work.h"
#include "batch/table_input.h"
#include "sources/filing_sources.h"
#include "toolkit/byte_streams.h"
#include "toolkit/input_error.h"
#include "toolkit/program_exit.h"

namespace merivs {

// Which pass over the inputs is going.
enum class Pass {
    kCheck,  // every input read and held to the rules; nothing is written
    kWrite,  // the analyses computed and written
};

// A share of the inputs, worked on by one thread, and what came of it.
struct Share {
    enum class Kind {
        kFiles,    // `count` analysis files from `input` on
        kText,     // the analysis file in `bytes`, which cannot be read again
        kRows,     // whole records of the table `input`, from `first_line`
        kRefused,  // `input` could not be opened or its header read; `err` says why
        // Check pass: `input`, a filing source, read whole by the delivering thread.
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
    // Check pass: the texts of inputs that cannot be read a second time.
    std::vector<std::pair<std::size_t, std::string>> kept;
    // Check pass: the inputs whose contents show a filing source.
    std::vector<std::pair<std::size_t, FilingSourceKind>> found_filings;

    // Kept from use to use for their storage.
    AnalysisFile analysis;
    CsvRow row;
    BatchItem item;
    std::vector<std::string_view> cells;

    void start(Kind new_kind, std::size_t new_input);
};

// A table being cut into shares of rows.
struct TableInShares {
    std::size_t input = 0;
    std::optional<TableInput> rows;
    std::shared_ptr<const std::vector<std::size_t>> extra_slots;  // made for the write pass
    // Whether what its header says of its columns has been said.
    bool noticed = false;
};

// A table opened ahead of the pass that reads its rows, or why it could not be.
struct OpenedTable {
    std::unique_ptr<TableInShares> table;
    std::optional<InputError> error;
};

// Opens the table `input` and reads its header.
OpenedTable open_table(const BatchOptions& options, ByteInputs& files, std::size_t input);

// The run's columns, settled by the check pass (or by the tables' headers
// alone, before a run in one pass) for the writer.
struct RunColumns {
    int categories = 0;  // the most any analysis or table header has
    // The tables' own, each once, in the order they first come.
    std::vector<std::string> extra;
    // The filings' identities and tags, which come first among the extra
    // columns whenever the sources are read.
    std::vector<std::string> filing;

    // Adds what the header of a table says: its categories and own columns.
    void add_table(const CsvLayout& layout);

    // Where each of `names` stands among the extra columns.
    template <typename Names>
    std::shared_ptr<const std::vector<std::size_t>> slots_of(const Names& names) const {
        auto slots = std::make_shared<std::vector<std::size_t>>();
        for (const std::string_view name : names)
            slots->push_back(static_cast<std::size_t>(std::find(extra.begin(), extra.end(), name) -
                                                      extra.begin()));
        return slots;
    }
};

// What a pass keeps of the inputs for the passes after it.
struct KeptInputs {
    // Inputs that cannot be read twice (standard input, pipes), kept from
    // the check pass: an analysis file's text, a table open after its header.
    std::map<std::size_t, std::string> texts;
    std::map<std::size_t, std::unique_ptr<TableInShares>> tables;
    // The tables refused at a row, whose rows after it are not read.
    std::set<std::size_t> refused_tables;
    // Opened for their headers before the pass that reads their rows.
    std::map<std::size_t, OpenedTable> opened_tables;
    // The filing sources, read in the check pass, or why they could not be.
    std::map<std::size_t, std::shared_ptr<const FilingSet>> filing_sets;
    std::map<std::size_t, InputError> filing_errors;
};

// The kind of filing source the command line says `input` is, if any.
std::optional<FilingSourceKind> named_filing_kind(const BatchInputName& input);

// What sizes the shares, the same in every pass of a run.
struct ShareLimits {
    // The format's, a share of rows made smaller where many threads would
    // hold too much.
    BatchWorkSizes sizes;
    // What each share under way may hold, of what is at most held at once.
    std::size_t share_budget = 0;
    // The longest name of an input, standard input's in words among them.
    std::size_t longest_name = 0;
    // The most the messages about one item say: an overflow or a refusal,
    // or up to four warnings, each naming its input and line.
    std::size_t messages_bound = 0;
};

// One pass over the inputs: cuts them into shares in input order, on the
// calling thread, and works each share, on any thread. The check pass
// reads and checks every input; the write pass also computes each
// analysis and writes it through `writer`.
class InputPass {
  public:
    using Supply = OrderedWork<Share>::Supply;

    // The check pass has no writer; it adds to `columns` and `kept`, which
    // the write pass reads.
    InputPass(Pass pass, const BatchOptions& options, ByteInputs& files, const ShareLimits& limits,
              RunColumns& columns, KeptInputs& kept, const BatchWriter* writer);

    // Makes `share` the next share of the inputs, if any is left.
    Supply next_share(Share& share);
    // Reads the share's inputs and, in the write pass, writes their analyses.
    void work_on(Share& share) const;

  private:
    // Opens the table `input` to cut its rows into shares, or refuses it in
    // `share`: false then.
    bool start_table(Share& share, std::size_t input);
    // The next share of the filing source being handed out, if any is left.
    bool next_filings(Share& share);
    void reserve_output(Share& share, std::size_t size) const;
    bool size_rows(Share& share);
    void size_first_share();
    void let_go_of_large_storage(Share& share, const CsvLayout& layout) const;
    std::size_t largest_item() const;
    // Whether the write pass hands out `input` as a filing source.
    bool filing_source(std::size_t input) const {
        return kept_.filing_sets.contains(input) || kept_.filing_errors.contains(input);
    }

    void work_on_files(Share& share) const;
    void work_on_text(Share& share, std::size_t input, std::string_view text) const;
    void work_on_rows(Share& share) const;
    void work_on_filings(Share& share) const;
    // Whether the contents of `input`, which failed to be read as an
    // analysis file or begin as a zip, show a filing source; if so it is
    // noted in the share, for the check pass to read.
    bool found_filing(Share& share, std::size_t input) const;
    // Computes `inputs` into `share.item` and writes it; they are `input` or
    // the row of it on `line`.
    void analyse(Share& share, const AnalysisData& inputs, std::size_t input, int line) const;
    void refuse(Share& share, std::size_t input, const InputError& error) const;
    // In the write pass with --keep-going, the refused input `input` (the
    // row of it the error is on) written in its place, with the titles and
    // extra cells already in `share.item`.
    void write_refused(Share& share, std::size_t input, const InputError& error) const;
    // The item's name: the input, and a table row's line.
    void name_item(Share& share, std::size_t input, int line) const;
    void settle_columns(TableInShares& table);
    std::string_view name_of(std::size_t input) const { return options_.inputs[input].name; }

    const Pass pass_;
    const BatchOptions& options_;
    ByteInputs& files_;
    RunColumns& columns_;
    KeptInputs& kept_;
    const BatchWriter* const writer_;

    BatchWorkSizes sizes_;
    const std::size_t share_budget_;
    const std::size_t longest_name_;
    const std::size_t messages_bound_;
    // The most one item of a table row writes and says beside its row's own
    // text; for the check pass, which writes nothing, its messages alone.
    std::size_t item_bound_;
    // The rows the next share is asked for, sized on the share before.
    std::size_t row_target_ = 0;

    // Where the making of shares stands; only the calling thread makes.
    std::size_t next_input_ = 0;
    std::unique_ptr<TableInShares> table_;
    // The filing source the write pass hands out, the next of its analyses,
    // and where its columns stand among the run's.
    std::shared_ptr<const FilingSet> filing_set_;
    std::size_t filing_input_ = 0;
    std::size_t next_filing_ = 0;
    std::shared_ptr<const std::vector<std::size_t>> filing_slots_;
};

}  // namespace merivs
