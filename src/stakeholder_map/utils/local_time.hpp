#pragma once

#include <chrono>
#include <string>

namespace stakeholder_map::utils {

// `moment` in the machine's local time zone, written with a strftime pattern.
// Log lines and the usage-state dates both speak the user's local time.
std::string format_local_time(std::chrono::system_clock::time_point moment, const char* pattern);

}  // namespace stakeholder_map::utils
