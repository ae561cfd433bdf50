#include "stakeholder_map/utils/atomic_file.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "stakeholder_map/utils/file_descriptor.hpp"

namespace stakeholder_map::utils {
namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel allows when it follows links itself

// A temporary file is named after its target, then "." and kUniqueLength
// random letters and digits, then ".tmp"; the target's part is cut so that
// the whole stays within the longest name a folder entry may have.
constexpr std::string_view kUniqueLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kUniqueLength = 8;
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::size_t kTargetPartMax = NAME_MAX - 1 - kUniqueLength - kTemporaryEnd.size();
// A name is taken again only when someone keeps or plants files of that
// form; as mkstemp, give up after a bounded number of tries.
constexpr int kNameTries = 100;
// The longest UTF-8 character has three bytes after its first.
constexpr int kMaxContinuationBytes = 3;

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

// The target's folder, for the calls that work on names within it: the
// temporary file's full path may be longer than a path may be, its name
// within the folder never is. O_PATH needs no read permission, as creating
// a file by its full path needs none.
int open_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fail("cannot open the target's folder", folder, errno);
  return fd;
}

// The permission bits to give the new file, or none for a new target.
// Renaming over a file needs no write permission on it, so a read-only
// target is refused here, as writing it in place would be. So is anything
// but a plain file: the rename would put a file in place of a FIFO or a
// device node.
std::optional<mode_t> check_existing_target(int folder, const std::string& name, const fs::path& target) {
  struct stat info {};
  if (::fstatat(folder, name.c_str(), &info, 0) != 0) {
    if (errno == ENOENT) return std::nullopt;
    fail("cannot examine the target", target, errno);
  }
  if (S_ISDIR(info.st_mode)) fail("target is a folder", target, EISDIR);
  if (!S_ISREG(info.st_mode)) fail("target is not a regular file", target, EINVAL);
  // The mode test also holds for root, whom access() lets write anything.
  if ((info.st_mode & 0222) == 0 || ::faccessat(folder, name.c_str(), W_OK, 0) != 0) {
    fail("target is read-only", target, EACCES);
  }
  return info.st_mode & 07777;
}

// The first `size` bytes of `name` at most, cut before a character rather
// than inside one.
std::string_view leading_bytes(std::string_view name, std::size_t size) {
  if (name.size() <= size) return name;
  for (int step = 0; step < kMaxContinuationBytes && size > 0; ++step) {
    if ((static_cast<unsigned char>(name[size]) & 0xC0) != 0x80) break;
    --size;
  }
  return name.substr(0, size);
}

std::string unique_temporary_name(std::string_view target_name) {
  std::string name(leading_bytes(target_name, kTargetPartMax));
  name += '.';
  for (std::size_t letter = 0; letter < kUniqueLength; ++letter) {
    name += kUniqueLetters[static_cast<std::size_t>(g_random_int_range(0, kUniqueLetters.size()))];
  }
  name += kTemporaryEnd;
  return name;
}

struct TemporaryFile {
  int fd;
  std::string name;
};

// A new file under a new name in `folder`: O_EXCL makes sure it is no file
// that existed before, which stays as it is, and O_NOFOLLOW that the bytes
// never land in a file someone linked there.
TemporaryFile create_temporary(int folder, const fs::path& folder_path, const std::string& target_name) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::string name = unique_temporary_name(target_name);
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return {fd, std::move(name)};
    if (errno != EEXIST) fail("cannot create the temporary file", folder_path / name, errno);
  }
  fail("cannot find a free name for the temporary file", folder_path / target_name, EEXIST);
}

// Makes the rename itself durable. The target already holds the complete
// new content here, so a folder this process may not open for reading costs
// only that durability and must not make a finished save look failed; an
// I/O error is still reported.
void sync_folder_entries(int folder, const fs::path& folder_path, const FileOperations& operations) {
  const FileDescriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (readable.get() < 0) return;
  if (const int error = sync_folder(readable.get(), operations.fsync); error != 0) {
    fail("cannot sync the folder", folder_path, error);
  }
}

}  // namespace

FileOperations system_file_operations() {
  return {::write, ::fsync, ::close, ::renameat};
}

void write_file_atomically(const fs::path& target, std::string_view bytes, const FileOperations& operations) {
  const fs::path final_path = resolve_links(target);
  const std::string name = final_path.filename();
  if (name.empty()) fail("target is a folder", target, EISDIR);
  const fs::path folder_path = final_path.has_parent_path() ? final_path.parent_path() : fs::path(".");
  const FileDescriptor folder(open_folder(folder_path));
  const std::optional<mode_t> mode = check_existing_target(folder.get(), name, final_path);

  const auto [fd, temporary_name] = create_temporary(folder.get(), folder_path, name);
  const fs::path temporary = folder_path / temporary_name;
  const auto abandon = [&](const char* what, int error_number, const fs::path& about) {
    ::unlinkat(folder.get(), temporary_name.c_str(), 0);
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
  if (operations.rename(folder.get(), temporary_name.c_str(), folder.get(), name.c_str()) != 0) {
    abandon("cannot replace the target", errno, final_path);
  }
  sync_folder_entries(folder.get(), folder_path, operations);
}

}  // namespace stakeholder_map::utils
