#include "stakeholder_map/utils/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

#include "stakeholder_map/utils/file_descriptor.hpp"

namespace stakeholder_map::utils {
namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel allows when it follows links itself

[[noreturn]] void fail(const char* what, const fs::path& path, int error_number) {
  throw fs::filesystem_error(what, path, std::error_code(error_number, std::system_category()));
}

// The file a save must replace: the target itself, or for a symbolic link
// the file at the end of its chain, so that renaming over it keeps the link.
fs::path resolve_links(const fs::path& target) {
  fs::path current = target;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::error_code error;
    const fs::path link = fs::read_symlink(current, error);
    if (error) fail("cannot read symbolic link", current, error.value());
    current = link.is_absolute() ? link : current.parent_path() / link;
  }
  fail("too many symbolic links", target, ELOOP);
}

// The permission bits to give the new file, or none for a new target.
// Renaming over a file needs no write permission on it, so a read-only
// target is refused here, as writing it in place would be. So is anything
// but a plain file: the rename would put a file in place of a FIFO or a
// device node.
std::optional<mode_t> check_existing_target(const fs::path& target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) {
    if (errno == ENOENT) return std::nullopt;
    fail("cannot examine the target", target, errno);
  }
  if (S_ISDIR(info.st_mode)) fail("target is a folder", target, EISDIR);
  if (!S_ISREG(info.st_mode)) fail("target is not a regular file", target, EINVAL);
  // The mode test also holds for root, whom access() lets write anything.
  if ((info.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) fail("target is read-only", target, EACCES);
  return info.st_mode & 07777;
}

// A fresh temporary file: a left-over one is removed first, and O_EXCL with
// O_NOFOLLOW makes sure the bytes never land in a file someone linked there.
int create_temporary(const fs::path& temporary) {
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) fail("cannot remove the old temporary file", temporary, errno);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) fail("cannot create the temporary file", temporary, errno);
  return fd;
}

// Makes the rename itself durable. The target already holds the complete
// new content here, so a folder this process may not open for reading costs
// only that durability and must not make a finished save look failed; an
// I/O error is still reported.
void sync_folder(const fs::path& folder, const FileOperations& operations) {
  const fs::path name = folder.empty() ? fs::path(".") : folder;
  const FileDescriptor folder_file(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder_file.get() < 0) return;
  if (const int error = utils::sync_folder(folder_file.get(), operations.fsync); error != 0) {
    fail("cannot sync the folder", name, error);
  }
}

}  // namespace

FileOperations system_file_operations() {
  return {::write, ::fsync, ::close, ::rename};
}

void write_file_atomically(const fs::path& target, std::string_view bytes, const FileOperations& operations) {
  const fs::path final_path = resolve_links(target);
  const std::optional<mode_t> mode = check_existing_target(final_path);
  fs::path temporary = final_path;
  temporary += ".tmp";

  const int fd = create_temporary(temporary);
  const auto abandon = [&](const char* what, int error_number, const fs::path& about) {
    ::unlink(temporary.c_str());
    fail(what, about, error_number);
  };
  if (mode && ::fchmod(fd, *mode) != 0) {
    const int error = errno;
    operations.close(fd);
    abandon("cannot set the permissions of the temporary file", error, temporary);
  }
  if (const int error = write_all(fd, bytes, operations.write); error != 0) {
    operations.close(fd);
    abandon("cannot write the temporary file", error, temporary);
  }
  if (operations.fsync(fd) != 0) {
    const int error = errno;
    operations.close(fd);
    abandon("cannot flush the temporary file to disk", error, temporary);
  }
  if (operations.close(fd) != 0) abandon("cannot close the temporary file", errno, temporary);
  if (operations.rename(temporary.c_str(), final_path.c_str()) != 0)
    abandon("cannot replace the target", errno, final_path);
  sync_folder(final_path.parent_path(), operations);
}

}  // namespace stakeholder_map::utils
