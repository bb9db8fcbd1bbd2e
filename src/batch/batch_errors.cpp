/*
 * Words the faults of batch input for the user: where the fault lies, then what it is. A fault
 * tied to no file is shown under the program's own name.
 */
#include "batch/batch_errors.h"

#include "toolkit/printable_text.h"

namespace merivs {

namespace {

constexpr std::string_view kStandardInput = "-";

}  // namespace

std::string shown_input(std::string_view file, int line) {
    std::string shown = file == kStandardInput ? "standard input" : printable_text(file);
    if (line > 0) shown += ":" + std::to_string(line);
    return shown;
}

InputError unreadable_input(const Failure& failure) {
    return InputError(0, std::string("cannot read: ") + failure.what());
}

std::string input_error_text(const InputError& error) {
    std::string text = error.file() ? shown_input(*error.file(), error.line()) : "merivs";
    if (error.file() && error.line() > 0 && error.column() > 0)
        text += ":" + std::to_string(error.column());
    text += ": ";
    text += printable_text(error.what());
    text += '\n';
    return text;
}

}  // namespace merivs
