#pragma once

namespace merivs {

struct App;

// The page's Explore panel works on a copy of the run's record: the page
// asks for the record's figures, sends the figures typed in the panel to be
// read and calculated exactly as the program reads and calculates them, and
// may have them replace the record while the program waits at its main
// menu. The page holds `app` as the handle it passes back with each call.
void describe_explore_to_page(App& app);

}  // namespace merivs
