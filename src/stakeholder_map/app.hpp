#pragma once

namespace stakeholder_map {

// Composition root: starts the program and runs it until the main window
// closes. Returns the process exit code.
int run();

}  // namespace stakeholder_map
