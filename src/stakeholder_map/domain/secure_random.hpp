#pragma once

#include <array>
#include <cstdint>

namespace stakeholder_map::domain {

// 16 bytes from the kernel's cryptographically secure source; ids and the
// installation ID are made from them. Raises std::system_error when the
// source fails.
std::array<std::uint8_t, 16> secure_random_16();

}  // namespace stakeholder_map::domain
