#pragma once

namespace merivs {

struct App;

// The analysis the page keeps in local storage, as `merivs FILE` keeps one
// in its file, so that a reload comes back to the last confirmed one: a file
// the visitor opened (checked by the program's own reader, its refusal shown
// on the page) takes its place first; whatever is kept then starts the run,
// and with nothing kept the run starts empty and keeps its first entry.
void open_page_analysis(App& app);

}  // namespace merivs
