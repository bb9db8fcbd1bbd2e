#pragma once

namespace merivs {

struct App;

// Saves the kept analysis as write_analysis does, showing a failure in a
// notice panel instead of throwing it: the record in memory stays as it is,
// for the next save. A file changed since the program last read or wrote it
// is not written until the user chooses, in a panel: R reloads it (the
// record, figures and titles, takes the file's), O saves over it, ESC goes
// on editing with nothing written. True when the file holds the analysis.
bool save_analysis(App& app);

}  // namespace merivs
