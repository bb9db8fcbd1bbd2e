#include "batch/input_pass.h"

#include <algorithm>
#include <charconv>
#include <exception>

#include "analysis/growth.h"
#include "analysis/what_if_inputs.h"
#include "batch/analysis_warnings.h"
#include "batch/batch_errors.h"
#include "batch/batch_io.h"
#include "batch/text_input.h"
#include "toolkit/failure.h"
#include "toolkit/printable_text.h"

namespace merivs {

void Share::start(Kind new_kind, std::size_t new_input) {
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

void RunColumns::add_table(const CsvLayout& layout) {
    categories = std::max(categories, layout.categories);
    for (const std::string& name : layout.extra_names)
        if (std::find(extra.begin(), extra.end(), name) == extra.end()) extra.push_back(name);
}

std::optional<FilingSourceKind> named_filing_kind(const BatchInputName& input) {
    switch (input.filings) {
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

namespace {

constexpr std::string_view kOverflowError = "Overflow";

// An item with no titles and no extra cells, for an input refused before
// any of it could be read.
void clear_row_item(Share& share) {
    for (const TitleField& title : kTitleFields) (share.item.titles.*title.text).clear();
    share.item.extra.clear();
}

// The row's own cells placed among the run's extra columns.
void place_extra(Share& share) {
    auto& extra = share.item.extra;
    if (!share.extra_slots) {
        extra.clear();  // the check pass, which writes nothing
        return;
    }
    const std::vector<std::size_t>& slots = *share.extra_slots;
    extra.assign(slots.empty() ? 0 : *std::max_element(slots.begin(), slots.end()) + 1,
                 std::nullopt);
    for (std::size_t i = 0; i < slots.size() && i < share.row.extra.size(); ++i)
        extra[slots[i]] = share.row.extra[i];
}

}  // namespace

InputPass::InputPass(Pass pass, const BatchOptions& options, ByteInputs& files,
                     const ShareLimits& limits, RunColumns& columns, KeptInputs& kept,
                     const BatchWriter* writer)
    : pass_(pass),
      options_(options),
      files_(files),
      columns_(columns),
      kept_(kept),
      writer_(writer),
      sizes_(limits.sizes),
      share_budget_(limits.share_budget),
      longest_name_(limits.longest_name),
      messages_bound_(limits.messages_bound),
      item_bound_(limits.messages_bound) {
    if (pass_ == Pass::kWrite) {
        const std::size_t item = largest_item();
        item_bound_ = item + messages_bound_;
        // An analysis file is read whole, at most 1 MiB, but most take a few hundred bytes.
        sizes_.files_per_share =
            std::clamp(share_budget_ / std::max(item, options_.format->sizes.output_per_file),
                       std::size_t{1}, options_.format->sizes.files_per_share);
    }
    size_first_share();
}

OpenedTable open_table(const BatchOptions& options, ByteInputs& files, std::size_t input) {
    OpenedTable opened;
    opened.table = std::make_unique<TableInShares>();
    opened.table->input = input;
    try {
        opened.table->rows.emplace(files, std::string(options.inputs[input].name),
                                   options.separator, options.decimal);
    } catch (const InputError& error) {
        opened.table.reset();
        opened.error = error;
    }
    return opened;
}

// The run's columns are settled by the check pass; in the write pass each
// table's own columns are placed among them.
void InputPass::settle_columns(TableInShares& table) {
    const CsvLayout& layout = *table.rows->layout();
    if (pass_ == Pass::kCheck) {
        columns_.add_table(layout);
        return;
    }
    table.extra_slots = columns_.slots_of(layout.extra_names);
}

void InputPass::refuse(Share& share, std::size_t input, const InputError& error) const {
    // An analysis of a filing is named by its submission, already in the item.
    const bool filing = share.kind == Share::Kind::kFilings;
    share.err +=
        input_error_text(error.in_file(filing ? share.item.file : std::string(name_of(input))));
    // Going on, a refusal fails the run as an overflow does.
    share.status =
        std::max(share.status, options_.keep_going ? exit_status::kFailed : exit_status::kRefused);
    share.refused = true;
    if (options_.keep_going && pass_ == Pass::kWrite) write_refused(share, input, error);
}

void InputPass::name_item(Share& share, std::size_t input, int line) const {
    // Assigned in place, so that the name's room is kept from row to row.
    share.item.file = name_of(input);
    if (line <= 0) return;
    char number[16];
    char* const number_end = std::to_chars(number, number + sizeof number, line).ptr;
    share.item.file += ':';
    share.item.file.append(number, number_end);
}

void InputPass::write_refused(Share& share, std::size_t input, const InputError& error) const {
    BatchItem& item = share.item;
    if (share.kind != Share::Kind::kFilings) name_item(share, input, error.line());
    item.outcome = BatchItem::Outcome::kRefused;
    item.error = printable_text(error.what());
    item.warnings.clear();
    writer_->item(share.out, item);
}

bool InputPass::start_table(Share& share, std::size_t input) {
    if (const auto kept = kept_.tables.find(input); kept != kept_.tables.end()) {
        table_ = std::move(kept->second);
        kept_.tables.erase(kept);
        settle_columns(*table_);
        return true;
    }
    OpenedTable opened;
    if (const auto ahead = kept_.opened_tables.find(input); ahead != kept_.opened_tables.end()) {
        opened = std::move(ahead->second);
        kept_.opened_tables.erase(ahead);
    } else {
        opened = open_table(options_, files_, input);
    }
    if (opened.error) {
        // A table that cannot be read is an item of its own, with no titles.
        clear_row_item(share);
        refuse(share, input, *opened.error);
        return false;
    }
    std::unique_ptr<TableInShares> table = std::move(opened.table);
    settle_columns(*table);
    if (pass_ == Pass::kCheck && !table->rows->rereadable()) {
        // Its rows can be read once only: in the write pass.
        kept_.tables[input] = std::move(table);
    } else {
        table_ = std::move(table);
    }
    return true;
}

// The output's room is made here, on the thread that makes the shares, so
// that the threads at work allocate nothing large: memory a thread frees
// stays with its own allocator, and would add up over many threads.
void InputPass::reserve_output(Share& share, std::size_t size) const {
    if (pass_ == Pass::kWrite) share.out.reserve(size);
}

// The next share of the filing source being handed out, if any is left.
bool InputPass::next_filings(Share& share) {
    if (!filing_set_) return false;
    const std::size_t left = filing_set_->analyses.size() - next_filing_;
    if (left == 0) {
        filing_set_.reset();
        return false;
    }
    share.start(Share::Kind::kFilings, filing_input_);
    share.filings = filing_set_;
    share.extra_slots = filing_slots_;
    share.first = next_filing_;
    share.count = std::min(left, sizes_.files_per_share);
    next_filing_ += share.count;
    reserve_output(share, share.count * sizes_.output_per_file);
    return true;
}

// What a share of rows may come to: at most an item per line, each
// writing no more than the largest item beside its row's own text, which
// may grow by the format's factor, and the cells of the row being read. The
// room for the output is made, and the next share sized on it; true where
// it is more than a share's budget, so that it is worked on alone and no
// more than one such is held at once.
bool InputPass::size_rows(Share& share) {
    const auto items = static_cast<std::size_t>(table_->rows->next_line() - share.first_line) + 1;
    const std::size_t bytes = share.bytes.size();
    const std::size_t output =
        items * (item_bound_ - messages_bound_) + bytes * sizes_.output_per_row_byte;
    const std::size_t cells = share.layout->columns * sizeof(std::string_view) +
                              share.layout->extra_names.size() * sizeof(std::string_view) +
                              columns_.extra.size() * sizeof(std::optional<std::string_view>);
    const std::size_t most = output + items * messages_bound_ + cells;
    // Room beyond what a share may keep would only be let go again.
    reserve_output(share, std::min(output, 2 * share_budget_));
    row_target_ =
        std::clamp(static_cast<std::size_t>(static_cast<double>(share_budget_) *
                                            static_cast<double>(bytes) / static_cast<double>(most)),
                   std::size_t{1}, sizes_.row_bytes_per_share);
    return most > 2 * share_budget_;
}

// Before any row is seen, a share is sized as if every row were the
// shortest, a cell and its line end, each an item.
void InputPass::size_first_share() {
    row_target_ = std::clamp(share_budget_ / (sizes_.output_per_row_byte + item_bound_ / 2),
                             std::size_t{1}, sizes_.row_bytes_per_share);
}

// A share is reused with its storage; what a long row or a share worked on
// alone made it take is let go, so that every share kept does not come to
// hold as much. The cells a table's rows all need are kept: a share of so
// wide a table is worked on alone, by the share last used.
void InputPass::let_go_of_large_storage(Share& share, const CsvLayout& layout) const {
    const std::size_t most = 2 * share_budget_;
    if (share.bytes.capacity() > most) std::string().swap(share.bytes);
    if (share.out.capacity() > most) std::string().swap(share.out);
    if (share.err.capacity() > most) std::string().swap(share.err);
    if (share.cells.capacity() * sizeof(std::string_view) > most &&
        share.cells.capacity() > 2 * layout.columns)
        std::vector<std::string_view>().swap(share.cells);
}

// The largest an item of a table row writes beside its row's own text: a
// computed analysis of the run's categories and extra columns, named by the
// longest input, its figures all zero (each lever then has its reason in
// words) or of the longest text; half as much again, for figures whose
// text or results run longer still.
std::size_t InputPass::largest_item() const {
    BatchItem item;
    item.file.assign(longest_name_, 'x');
    item.file += ":2147483647";
    item.extra.assign(columns_.extra.size(), std::string_view());
    std::size_t largest = 0;
    for (const auto& [amount, rate] :
         {std::pair{0.0f, 0.0f}, std::pair{-0.012345678f, 0.12345678f}}) {
        AnalysisData inputs;
        inputs.set_category_count(static_cast<float>(std::max(columns_.categories, 1)));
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

InputPass::Supply InputPass::next_share(Share& share) {
    const auto& inputs = options_.inputs;
    for (;;) {
        if (next_filings(share)) return Supply::kTask;
        if (table_) {
            const std::size_t input = table_->input;
            if (kept_.refused_tables.contains(input)) {
                table_.reset();
                continue;
            }
            share.start(Share::Kind::kRows, input);
            share.extra_slots = table_->extra_slots;
            let_go_of_large_storage(share, *table_->rows->layout());
            if (pass_ == Pass::kWrite && !table_->noticed) {
                // Said once, with the table's first rows or in their place.
                table_->noticed = true;
                const std::string notice = close_names_notice(*table_->rows->layout());
                if (!notice.empty())
                    share.err = "merivs: " + shown_input(name_of(input), 0) + ": " + notice + "\n";
            }
            try {
                const bool more = table_->rows->next(share.bytes, share.first_line, row_target_);
                share.layout = table_->rows->layout();
                if (more) {
                    const bool alone = size_rows(share);
                    // Rows that come slowly are written as they come.
                    return table_->rows->paused() || alone ? Supply::kLastForNow : Supply::kTask;
                }
                table_.reset();
                if (share.err.empty()) continue;
                share.bytes.clear();
                return Supply::kTask;
            } catch (const InputError& error) {
                clear_row_item(share);
                refuse(share, input, error);
            }
            share.kind = Share::Kind::kRefused;
            // Going on, the rows after a row too long are read; any other
            // error ends the table's rows.
            if (!options_.keep_going) table_.reset();
            return Supply::kTask;
        }
        if (next_input_ == inputs.size()) return Supply::kNoMore;
        const std::size_t input = next_input_++;
        if (pass_ == Pass::kCheck && named_filing_kind(inputs[input])) {
            share.start(Share::Kind::kFilingSource, input);
            return Supply::kTask;
        }
        if (pass_ == Pass::kWrite && filing_source(input)) {
            if (const auto error = kept_.filing_errors.find(input);
                error != kept_.filing_errors.end()) {
                share.start(Share::Kind::kRefused, input);
                clear_row_item(share);
                refuse(share, input, error->second);
                return Supply::kTask;
            }
            filing_set_ = kept_.filing_sets.at(input);
            filing_input_ = input;
            next_filing_ = 0;
            filing_slots_ = columns_.slots_of(filing_columns(filing_set_->accession_column));
            continue;
        }
        if (inputs[input].table) {
            share.start(Share::Kind::kRefused, input);
            if (start_table(share, input)) continue;
            return Supply::kTask;
        }
        if (const auto kept = kept_.texts.find(input); kept != kept_.texts.end()) {
            share.start(Share::Kind::kText, input);
            share.bytes = std::move(kept->second);
            kept_.texts.erase(kept);
            return Supply::kTask;
        }
        share.start(Share::Kind::kFiles, input);
        share.count = 1;
        while (share.count < sizes_.files_per_share && next_input_ < inputs.size() &&
               !inputs[next_input_].table && !kept_.texts.contains(next_input_) &&
               !named_filing_kind(inputs[next_input_]) && !filing_source(next_input_)) {
            ++share.count;
            ++next_input_;
        }
        reserve_output(share, share.count * sizes_.output_per_file);
        return Supply::kTask;
    }
}

void InputPass::work_on(Share& share) const {
    try {
        switch (share.kind) {
            case Share::Kind::kRefused:
            case Share::Kind::kFilingSource:
                return;
            case Share::Kind::kFilings:
                work_on_filings(share);
                return;
            case Share::Kind::kText:
                work_on_text(share, share.input, share.bytes);
                return;
            case Share::Kind::kRows:
                work_on_rows(share);
                return;
            case Share::Kind::kFiles:
                work_on_files(share);
                return;
        }
    } catch (const std::exception& error) {
        share.err += internal_error_text(error.what());
        share.status = exit_status::kFailed;
        share.refused = true;
    }
}

void InputPass::work_on_files(Share& share) const {
    for (std::size_t input = share.input; input < share.input + share.count; ++input) {
        std::optional<std::string> text;
        try {
            TextInput file(files_.open(std::string(name_of(input))));
            text = read_up_to(file, kAnalysisFileLimit);
            if (pass_ == Pass::kCheck && !file.rereadable()) share.kept.emplace_back(input, *text);
        } catch (const Failure& failure) {
            if (found_filing(share, input)) continue;
            clear_row_item(share);
            refuse(share, input, unreadable_input(failure));
        } catch (const InputError& error) {
            clear_row_item(share);
            refuse(share, input, error);
        }
        if (text && may_be_filing(*text) && found_filing(share, input)) continue;
        if (text) work_on_text(share, input, *text);
        // The write pass stops at the first refusal, unless it goes on;
        // the check pass reports them all.
        if (share.refused && pass_ == Pass::kWrite && !options_.keep_going) return;
    }
}

bool InputPass::found_filing(Share& share, std::size_t input) const {
    if (pass_ == Pass::kWrite || options_.inputs[input].filings != FilingLookup::kByContents)
        return false;
    const std::optional<FilingSourceKind> kind =
        filing_source_kind(files_, std::string(name_of(input)));
    if (kind) share.found_filings.emplace_back(input, *kind);
    return kind.has_value();
}

void InputPass::work_on_text(Share& share, std::size_t input, std::string_view text) const {
    if (text.size() > kAnalysisFileLimit) {
        refuse(share, input, InputError(0, "larger than 1 MiB"));
        return;
    }
    try {
        share.analysis = parse_analysis_file(text);
    } catch (const InputError& error) {
        clear_row_item(share);
        refuse(share, input, error);
        return;
    }
    if (const auto unset = apply_scenario(share.analysis.data, options_.scenario)) {
        clear_row_item(share);
        refuse(share, input, InputError(0, "--set " + *unset));
        return;
    }
    share.categories = std::max(share.categories, category_limit(share.analysis.data));
    if (pass_ == Pass::kCheck) return;
    name_item(share, input, 0);
    share.item.extra.clear();
    share.item.titles = share.analysis.titles;
    analyse(share, share.analysis.data, input, 0);
}

void InputPass::work_on_rows(Share& share) const {
    TableRows rows(share.bytes, share.first_line);
    const CsvLayout& layout = *share.layout;
    BatchItem& item = share.item;
    for (;;) {
        bool read = false;
        try {
            read = rows.next(layout, share.cells, share.row);
        } catch (const InputError& error) {
            // What was read of the row goes with its error.
            item.titles = share.row.analysis.titles;
            place_extra(share);
            refuse(share, share.input, error);
            if (!options_.keep_going) return;
            continue;
        }
        if (!read) return;
        if (const auto unset = apply_scenario(share.row.analysis.data, options_.scenario)) {
            item.titles = share.row.analysis.titles;
            place_extra(share);
            refuse(share, share.input, InputError(rows.line(), "--set " + *unset));
            if (!options_.keep_going) return;
            continue;
        }
        if (pass_ == Pass::kCheck) continue;
        name_item(share, share.input, rows.line());
        place_extra(share);
        item.titles = share.row.analysis.titles;
        analyse(share, share.row.analysis.data, share.input, rows.line());
    }
}

void InputPass::work_on_filings(Share& share) const {
    BatchItem& item = share.item;
    const std::vector<std::size_t>& slots = *share.extra_slots;
    for (std::size_t i = share.first; i < share.first + share.count; ++i) {
        const FilingAnalysis& filing = share.filings->analyses[i];
        item.file = name_of(share.input);
        item.file += ':';
        item.file += filing.accession;
        item.titles = filing.analysis.titles;
        item.filing = &filing;
        item.extra.assign(slots.empty() ? 0 : *std::max_element(slots.begin(), slots.end()) + 1,
                          std::nullopt);
        for (std::size_t cell = 0; cell < slots.size() && cell < filing.cells.size(); ++cell)
            item.extra[slots[cell]] = filing.cells[cell];
        if (!filing.error.empty()) {
            refuse(share, share.input, InputError(0, filing.error));
            continue;
        }
        share.analysis.data = filing.analysis.data;
        if (const auto unset = apply_scenario(share.analysis.data, options_.scenario)) {
            refuse(share, share.input, InputError(0, "--set " + *unset));
            continue;
        }
        analyse(share, share.analysis.data, share.input, 0);
    }
}

void InputPass::analyse(Share& share, const AnalysisData& inputs, std::size_t input,
                        int line) const {
    BatchItem& item = share.item;
    // Made only for a message: most analyses have none.
    const auto shown = [&] {
        return share.kind == Share::Kind::kFilings ? shown_input(item.file, 0)
                                                   : shown_input(name_of(input), line);
    };
    if (options_.explain) {
        item.warnings = analysis_warnings(inputs);
    } else {
        item.warnings.clear();
    }
    if (compute_growth_from(inputs, item.data) == GrowthOutcome::kOverflow) {
        share.err += shown() +
                     ": Overflow: a step of the calculation leaves the single-precision range; "
                     "the analysis is written with no results\n";
        share.status = std::max(share.status, exit_status::kFailed);
        item.outcome = BatchItem::Outcome::kOverflow;
        item.error = kOverflowError;
        writer_->item(share.out, item);
        return;
    }
    item.outcome = BatchItem::Outcome::kComputed;
    item.error.clear();
    if (!item.warnings.empty()) {
        const std::string name = shown();
        for (const std::string& warning : item.warnings)
            share.err += name + ": warning: " + warning + "\n";
    }
    writer_->item(share.out, item);
}

}  // namespace merivs
