#pragma once

#include <string>
#include <string_view>

#include "toolkit/failure.h"
#include "toolkit/input_error.h"

namespace merivs {

// An input as batch mode's messages name it: as on the command line, made
// printable, "standard input" for "-", with the line when there is one
// ("firms.csv:17").
std::string shown_input(std::string_view file, int line);

// An input that could not be opened or read, as an input error.
InputError unreadable_input(const Failure& failure);

// The message of an input error, one line: "firms.csv:17: " or for the
// command line "merivs: ", then what is wrong.
std::string input_error_text(const InputError& error);

}  // namespace merivs
