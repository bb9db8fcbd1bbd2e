#pragma once

namespace merivs {

struct App;

// One run of the program over `app`'s console: start-up, the main menu
// until the user leaves, the exit sequence. Returns the exit status: 0,
// or 1 after a failure screen.
int run_program(App& app);

}  // namespace merivs
