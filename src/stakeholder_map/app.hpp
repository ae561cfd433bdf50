#pragma once

namespace stakeholder_map {

// Composition root: makes the process DPI aware, sets up logging, builds the
// Tk root window, the settings, the project storage, the project service and
// the main window, and runs the event loop until the main window closes.
// Whatever fails on the way is not handled here: it escapes to main, which
// reports it and ends the process with exit code 1.
void run();

}  // namespace stakeholder_map
