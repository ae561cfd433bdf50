#pragma once

// Drives another program's windows on $DISPLAY as a user at the keyboard
// would, through xdotool (X's test extension: real key and button events).

#include <string>
#include <vector>

#include "support/wait_limit.hpp"

namespace sandikar_test {

// Runs xdotool with `args`, waits for it and returns what it printed;
// throws std::runtime_error when it fails.
std::string xdotool(const std::vector<std::string>& args);

// The id of the first window whose title is exactly `title`,
// waiting up to timeout_ms; 0 when none appeared.
unsigned long wait_for_title(const std::string& title, int timeout_ms = kWaitLimitMs);

// Gives the window the keyboard focus once it can take it; false when it
// could not within timeout_ms.
bool focus_window(unsigned long window, int timeout_ms = kWaitLimitMs);
// Waits up to timeout_ms for the program to give `window` the X keyboard
// focus itself; false when it did not.
bool wait_for_focus(unsigned long window, int timeout_ms = kWaitLimitMs);
// A key chord such as "ctrl+o" or "Return", and text typed as it is.
void press(const std::string& chord);
void type_text(const std::string& text);

}  // namespace sandikar_test
