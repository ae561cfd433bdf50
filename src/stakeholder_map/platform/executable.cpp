/*
 * Resolves the kernel's /proc/self/exe link to find the running program; a failed lookup gives an
 * empty path, not an exception.
 */
#include "stakeholder_map/platform/executable.hpp"

#include <system_error>

namespace stakeholder_map::platform {

std::filesystem::path executable_dir() {
  std::error_code error;
  const auto program = std::filesystem::canonical("/proc/self/exe", error);
  return error ? std::filesystem::path{} : program.parent_path();
}

}  // namespace stakeholder_map::platform
