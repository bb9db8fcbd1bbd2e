#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace merivs {

// Why an input cannot be used: which input, where in it, and what is wrong.
// The readers of a text throw it with the line (and column, where they know
// it) and no file; whoever opened the input names it. An error with no file
// is of the command line itself.
class InputError : public std::runtime_error {
  public:
    // `line` and `column` count from 1; 0 is the input as a whole (a name
    // that is missing, lists of different lengths found at the end), or a
    // column not known.
    InputError(int line, const std::string& message, int column = 0)
        : std::runtime_error(message), line_(line), column_(column) {}
    // Of the command line.
    explicit InputError(const std::string& message) : InputError(0, message) {}

    // The same error in the input `file`, as named on the command line.
    InputError in_file(std::string file) const {
        InputError named = *this;
        named.file_ = std::move(file);
        return named;
    }

    const std::optional<std::string>& file() const { return file_; }
    int line() const { return line_; }
    int column() const { return column_; }

  private:
    std::optional<std::string> file_;
    int line_;
    int column_;
};

}  // namespace merivs
