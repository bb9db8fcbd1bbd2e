#pragma once

#include <string>
#include <string_view>

namespace merivs {

// The program's exit statuses, the screens' and batch mode's alike.
namespace exit_status {
inline constexpr int kDone = 0;
// The run failed: a failure ended the screens, a calculation overflowed,
// the output could not be written, or the program is at fault.
inline constexpr int kFailed = 1;
// A bad command line or input, or no terminal to run in.
inline constexpr int kRefused = 2;
}  // namespace exit_status

// What the program says of a fault of its own, `what` being the fault's text.
inline std::string internal_error_text(std::string_view what) {
    return "merivs: internal error: " + std::string(what) + "\n";
}

}  // namespace merivs
