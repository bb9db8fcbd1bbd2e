#pragma once

namespace merivs {

struct App;

enum class MenuResult { kStay, kExit };

// Carries out the highlighted entry; every action that returns to the menu
// has redrawn the main screen.
MenuResult dispatch_menu_row(App& app);

}  // namespace merivs
