/*
 * Reads the tables one after another on the calling thread, sending good rows and refusals to the
 * sink and collecting the messages to return. Each table is taken block by block, and each block
 * row by row into one reused CsvRow. A table that cannot be opened is refused and the next one is
 * tried.
 */
#include "batch/table_reading.h"

#include <optional>
#include <string_view>
#include <vector>

#include "batch/batch_errors.h"
#include "batch/table_input.h"
#include "toolkit/printable_text.h"

namespace merivs {

namespace {

// Rows are taken from the table about this many bytes at a time.
constexpr std::size_t kShareBytes = 1 << 20;

}  // namespace

std::string read_table_rows(const BatchOptions& options, ByteInputs& files, TableRowSink& sink) {
    std::string messages;
    std::vector<std::string_view> cells;
    CsvRow row;
    std::string rows;
    for (std::size_t input = 0; input < options.inputs.size(); ++input) {
        const std::string name(options.inputs[input].name);
        const auto refuse = [&](const InputError& error, const ReportTitles& titles) {
            messages += input_error_text(error.in_file(name));
            sink.refused(input, error.line(), titles, printable_text(error.what()));
        };
        std::optional<TableInput> table;
        try {
            table.emplace(files, name, options.separator, options.decimal);
        } catch (const InputError& error) {
            refuse(error, {});
            continue;
        }
        const std::string notice = close_names_notice(*table->layout());
        if (!notice.empty()) messages += "merivs: " + shown_input(name, 0) + ": " + notice + "\n";
        bool ended = false;
        int first_line = 0;
        while (!ended) {
            try {
                if (!table->next(rows, first_line, kShareBytes)) break;
            } catch (const InputError& error) {
                // After a failed read the table gives no more, so this ends it even with
                // keep_going.
                refuse(error, {});
                break;
            }
            TableRows shares(rows, first_line);
            for (;;) {
                try {
                    if (!shares.next(*table->layout(), cells, row)) break;
                } catch (const InputError& error) {
                    refuse(error, row.analysis.titles);
                    // The failed call has already moved past the bad row, so the next call starts
                    // on the row after it.
                    if (options.keep_going) continue;
                    // The break leaves only this block's loop; `ended` stops the table, and the
                    // next input is still read.
                    ended = true;
                    break;
                }
                sink.row(input, shares.line(), row.analysis);
            }
        }
    }
    return messages;
}

}  // namespace merivs
