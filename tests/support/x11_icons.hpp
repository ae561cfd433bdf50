#pragma once

#include <utility>
#include <vector>

namespace sandikar_test {

// (width, height) of each icon image that a Tk toplevel offers the window
// manager (the _NET_WM_ICON property), as a desktop reads them; empty when it
// offers none. `toplevel` is the toplevel's `winfo id`; Tk keeps the window
// manager's properties on its parent, the wrapper. The display is $DISPLAY.
std::vector<std::pair<long, long>> offered_icon_sizes(unsigned long toplevel);

}  // namespace sandikar_test
