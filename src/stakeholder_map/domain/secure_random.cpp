#include "stakeholder_map/domain/secure_random.hpp"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace stakeholder_map::domain {

std::array<std::uint8_t, 16> secure_random_16() {
  std::array<std::uint8_t, 16> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    filled += static_cast<std::size_t>(got);
  }
  return bytes;
}

}  // namespace stakeholder_map::domain
