#pragma once

namespace merivs {

struct App;

// One run of the program over `app`'s console: start-up, the main menu
// until the user leaves, the exit sequence. Returns the exit status: 0,
// or 1 after a failure screen or when the user leaves with a change the
// analysis file lacks.
int run_program(App& app);

}  // namespace merivs
