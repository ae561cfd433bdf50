#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace stakeholder_map::infrastructure {

// The whole content of the regular file at `path`, with room for at least
// `spare_capacity` more bytes reserved behind it when the file did not grow
// while it was read.
//
// Throws std::filesystem::filesystem_error carrying the errno when the file
// cannot be opened or read, and also for an entry that is no regular file:
// a folder (EISDIR), or a FIFO or a device (EINVAL), which would otherwise
// keep the user waiting for a writer or never end.
std::string read_whole_file(const std::filesystem::path& path, std::size_t spare_capacity = 0);

}  // namespace stakeholder_map::infrastructure
