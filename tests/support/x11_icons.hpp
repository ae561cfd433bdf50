#pragma once

#include <utility>
#include <vector>

namespace sandikar_test {

// (width, height) of each icon image that an X window offers the window
// manager (its _NET_WM_ICON property), as a desktop reads them; empty when it
// offers none. The display is $DISPLAY.
std::vector<std::pair<long, long>> offered_icon_sizes(unsigned long window);

// The window that carries a Tk toplevel's window-manager properties: Tk keeps
// them on a wrapper, the parent of the toplevel's `winfo id`.
unsigned long wrapper_of(unsigned long toplevel);

}  // namespace sandikar_test
