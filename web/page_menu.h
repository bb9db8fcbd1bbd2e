#pragma once

namespace merivs {

// Tells the page where the main menu's rows are, what their labels read and
// how the bar looks, so that a touch on a row can become the arrow keys
// that bring the bar there, and a touch on the bar ENTER.
void describe_menu_to_page();

}  // namespace merivs
