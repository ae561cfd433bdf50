#pragma once

#include <filesystem>

namespace stakeholder_map::platform {

// The folder holding the running program, symbolic links resolved; resources
// shipped beside the program are looked up there. Empty when the system
// cannot tell.
std::filesystem::path executable_dir();

}  // namespace stakeholder_map::platform
