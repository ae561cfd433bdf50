/*
 * Wraps write and fsync calls so that both report 0 or an errno value, whatever the call itself
 * returned.
 */
#include "stakeholder_map/utils/file_descriptor.hpp"

#include <cerrno>

namespace stakeholder_map::utils {

int write_all(int fd, std::string_view bytes, const WriteCall& write) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    // A short write is no failure; the loop goes on with the bytes left.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int sync_folder(int folder, const SyncCall& fsync) {
  if (fsync(folder) == 0) return 0;
  // Kept at once, before a later call can change errno.
  const int error = errno;
  const bool unsupported = error == EINVAL || error == ENOTSUP || error == ENOSYS;
  return unsupported ? 0 : error;
}

}  // namespace stakeholder_map::utils
