#include "stakeholder_map/utils/atomic_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <linux/limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "stakeholder_map/utils/file_descriptor.hpp"
#include "stakeholder_map/utils/replacement_access.hpp"

namespace stakeholder_map::utils {
namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel allows when it follows links itself

// A temporary file is named after its target, then kTemporaryMark and
// kUniqueLength random letters and digits, then ".tmp"; the target's part is
// cut so that the whole stays within the longest name a folder entry may
// have. The mark keeps the clean-up of left temporaries off a user's own
// files of a like form, such as "proyek.smap.json.20240101.tmp".
constexpr std::string_view kTemporaryMark = ".sandikar-";
constexpr std::string_view kUniqueLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kUniqueLength = 8;
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::size_t kTargetPartMax = NAME_MAX - kTemporaryMark.size() - kUniqueLength - kTemporaryEnd.size();
// A name is taken again only when someone keeps or plants files of that
// form; as mkstemp, give up after a bounded number of tries.
constexpr int kNameTries = 100;
// The longest UTF-8 character has three bytes after its first.
constexpr int kMaxContinuationBytes = 3;
// The most the temporary file of an existing target allows anyone while it
// is written.
constexpr mode_t kPrivateBits = 0600;
// What a new target's temporary file asks for, so that it gets what open()
// gives any new file in its folder: the umask, or the folder's default ACL.
constexpr mode_t kNewFileBits = 0666;
// Where the kernel keeps a file's access ACL, as bytes a save copies unread.
constexpr const char* kAccessAcl = "system.posix_acl_access";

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
int open_folder(const fs::path& folder, const fs::path& target) {
  const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fail("cannot open the folder of the file", target, errno);
  return fd;
}

std::string descriptor_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// What of an existing target its replacement carries on.
struct TargetAttributes {
  struct stat info;
  FileAccess access;
};

// Whether two descriptions are of one file.
bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether an extended-attribute call failed only because the file has no
// ACL or its file system has none.
bool reports_no_acl(int error_number) { return error_number == ENODATA || error_number == ENOTSUP; }

// Fails the save unless `path` still leads to the file examined as
// `examined`, itself and not a link to it.
void check_still_examined(const fs::path& path, const struct stat& examined, const fs::path& target) {
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0) fail("cannot examine the file", target, errno);
  if (!same_file(named, examined)) fail("the file changed while it was examined", target, EAGAIN);
}

// Reads the access ACL of the target at `path` into `acl` by its path, which
// needs no permission on the file itself, where the path leads to the file
// examined as `examined` both before and after; returns its size, or -1
// with errno set.
ssize_t read_acl_by_path(const fs::path& path, const struct stat& examined, std::string& acl, const fs::path& target,
                         const FileOperations& operations) {
  check_still_examined(path, examined, target);
  const ssize_t size = operations.lgetxattr(path.c_str(), kAccessAcl, acl.data(), acl.size());
  const int error = errno;
  check_still_examined(path, examined, target);
  errno = error;
  return size;
}

// The access ACL of the target at `path`, examined as `examined` through
// the O_PATH descriptor `fd`, which needs no permission on the file but
// serves extended attributes only through its /proc entry; without /proc,
// read by the path. None only where the file system reports that it has
// none: an ACL that cannot be read fails the save, since a replacement
// without it could let the users it kept out in.
std::optional<std::string> access_acl(const fs::path& path, int fd, const struct stat& examined,
                                      const fs::path& target, const FileOperations& operations) {
  std::string acl(XATTR_SIZE_MAX, '\0');  // no extended attribute is larger
  ssize_t size = operations.getxattr(descriptor_path(fd).c_str(), kAccessAcl, acl.data(), acl.size());
  if (size < 0 && !reports_no_acl(errno)) size = read_acl_by_path(path, examined, acl, target, operations);
  if (size < 0) {
    if (reports_no_acl(errno)) return std::nullopt;
    fail("cannot examine the file", target, errno);
  }
  acl.resize(static_cast<std::size_t>(size));
  return acl;
}

// The attributes of an existing target, or none for a new one. Renaming
// over a file needs no write permission on it, so a read-only target is
// refused here, as writing it in place would be. So is anything but a plain
// file: the rename would put a file in place of a FIFO or a device node.
std::optional<TargetAttributes> check_existing_target(int folder, const fs::path& path, const fs::path& target,
                                                      const FileOperations& operations) {
  const std::string name = path.filename();
  const FileDescriptor file(::openat(folder, name.c_str(), O_PATH | O_CLOEXEC));
  if (file.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    fail("cannot examine the file", target, errno);
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) fail("cannot examine the file", target, errno);
  if (S_ISDIR(info.st_mode)) fail("cannot write the file", target, EISDIR);
  if (!S_ISREG(info.st_mode)) fail("not a regular file", target, EINVAL);
  // The mode test also holds for root, whom access() lets write anything.
  if ((info.st_mode & 0222) == 0 || ::faccessat(folder, name.c_str(), W_OK, 0) != 0) {
    fail("cannot write the file", target, EACCES);
  }
  return TargetAttributes{info, {info.st_mode & 07777, access_acl(path, file.get(), info, target, operations)}};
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
  name += kTemporaryMark;
  for (std::size_t letter = 0; letter < kUniqueLength; ++letter) {
    name += kUniqueLetters[static_cast<std::size_t>(g_random_int_range(0, kUniqueLetters.size()))];
  }
  name += kTemporaryEnd;
  return name;
}

bool is_temporary_name_of(std::string_view candidate, std::string_view target_name) {
  const std::string_view part = leading_bytes(target_name, kTargetPartMax);
  if (candidate.size() != part.size() + kTemporaryMark.size() + kUniqueLength + kTemporaryEnd.size() ||
      !candidate.starts_with(part) || candidate.substr(part.size(), kTemporaryMark.size()) != kTemporaryMark ||
      !candidate.ends_with(kTemporaryEnd)) {
    return false;
  }
  return candidate.substr(part.size() + kTemporaryMark.size(), kUniqueLength).find_first_not_of(kUniqueLetters) ==
         std::string_view::npos;
}

// Tries names of the temporary form until `take` finds one free: `take`
// returns 0, EEXIST for a name in use, or the errno of another failure.
// `taken` is set only on success.
template <class Take>
int take_free_name(std::string_view target_name, std::string& taken, Take&& take) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::string name = unique_temporary_name(target_name);
    const int error = take(name);
    if (error == 0) taken = std::move(name);
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

// Whether `name` in `folder` is still the file `opened` describes.
bool still_named(int folder, const char* name, const struct stat& opened) {
  struct stat named {};
  return ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && same_file(named, opened);
}

// Marks a temporary file as one that a save is writing, so that no other
// save's clean-up takes it. A file system without flock loses only that.
void hold(int fd) {
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

struct TemporaryFile {
  int fd;
  std::string name;  // empty while the file has no name
};

// A file without a name in `folder`, which only this process can reach, or
// -1 where the file system or the kernel has none, or where no /proc would
// let it be named once complete.
int create_unnamed(int folder, mode_t mode, const FileOperations& operations) {
  const int fd = operations.open(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  if (::access(descriptor_path(fd).c_str(), F_OK) != 0) {
    ::close(fd);
    return -1;
  }
  hold(fd);
  return fd;
}

// A new file under a new name in `folder`: O_EXCL makes sure it is no file
// that existed before, which stays as it is, and O_NOFOLLOW that the bytes
// never land in a file someone linked there. The mode is set in the very
// call, so the file is never more open than `mode`.
TemporaryFile create_named(int folder, const std::string& target_name, mode_t mode, const fs::path& target,
                           const FileOperations& operations) {
  TemporaryFile temporary{-1, {}};
  const int error = take_free_name(target_name, temporary.name, [&](const std::string& name) {
    const int fd = operations.open(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return errno;
    hold(fd);
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && still_named(folder, name.c_str(), opened)) {
      temporary.fd = fd;
      return 0;
    }
    // Another save's clean-up took the name before the flock: a new one.
    ::close(fd);
    return EEXIST;
  });
  if (error != 0) fail("cannot write the file", target, error);
  return temporary;
}

TemporaryFile create_temporary(int folder, const std::string& target_name, mode_t mode, const fs::path& target,
                               const FileOperations& operations) {
  if (const int fd = create_unnamed(folder, mode, operations); fd >= 0) return {fd, {}};
  return create_named(folder, target_name, mode, target, operations);
}

// Gives the complete unnamed file a temporary name, for the rename over the
// target; returns 0 or the errno of the failure.
int name_unnamed(int folder, TemporaryFile& temporary, std::string_view target_name) {
  const std::string source = descriptor_path(temporary.fd);
  return take_free_name(target_name, temporary.name, [&](const std::string& name) {
    return ::linkat(AT_FDCWD, source.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
  });
}

bool own_regular_file(const struct stat& info) { return S_ISREG(info.st_mode) && info.st_uid == ::geteuid(); }

// Removes `name` when it is a temporary file that a killed save left: a
// regular file of this user's that no running save holds. Nothing else is
// opened, so neither a device nor a FIFO nor the end of a link.
void remove_if_left_behind(int folder, const char* name) {
  struct stat seen {};
  if (::fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !own_regular_file(seen)) return;
  const FileDescriptor file(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0 || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return;
  struct stat opened {};
  if (::fstat(file.get(), &opened) == 0 && own_regular_file(opened) && still_named(folder, name, opened)) {
    ::unlinkat(folder, name, 0);
  }
}

// The temporary files of `target_name` that saves killed before their
// rename left in the folder. A folder this process may not list keeps them.
void remove_left_temporaries(int folder, std::string_view target_name) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(
      ::fdopendir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)), ::closedir);
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing.get())) {
    if (is_temporary_name_of(entry->d_name, target_name)) remove_if_left_behind(folder, entry->d_name);
  }
}

// Whether a change of owner or group failed as one the system refuses: one
// not root may give neither another owner nor a group it is not a member of
// (EPERM), and no one an id this user namespace does not map (EINVAL).
bool refused(int error_number) { return error_number == EPERM || error_number == EINVAL; }

// Gives the complete temporary file the target's group, then its owner,
// each where the saver may; what the system refuses stays as the saver's new
// file got it. Returns 0 or the errno of another failure.
int give_owner_and_group(int fd, const struct stat& target) {
  struct stat own {};
  if (::fstat(fd, &own) != 0) return errno;
  if (own.st_gid != target.st_gid && ::fchown(fd, static_cast<uid_t>(-1), target.st_gid) != 0 && !refused(errno)) {
    return errno;
  }
  if (own.st_uid != target.st_uid && ::fchown(fd, target.st_uid, static_cast<gid_t>(-1)) != 0 && !refused(errno)) {
    return errno;
  }
  return 0;
}

// Whether the system refuses to set an ACL: as an owner or group, for an id
// this user namespace does not map or where the saver may not, and also
// where the file system does not take it (ENOTSUP).
bool acl_refused(int error_number) { return refused(error_number) || error_number == ENOTSUP; }

// Gives the complete temporary file, whose group is the target's unless the
// system refused it, what the target allowed, or what replacement_access
// lowers it to where the group or the ACL is refused. A file without an ACL
// loses whatever the folder's default gave it; the bits come last, where
// the ACL has not already set them. Returns 0 or the errno of a failure.
int give_access(int fd, const TargetAttributes& target, const FileOperations& operations) {
  struct stat own {};
  if (::fstat(fd, &own) != 0) return errno;
  Refusals refusals{.group = own.st_gid != target.info.st_gid};
  FileAccess access = replacement_access(target.access, refusals);
  if (access.acl && operations.fsetxattr(fd, kAccessAcl, access.acl->data(), access.acl->size(), 0) != 0) {
    if (!acl_refused(errno)) return errno;
    refusals.acl = true;
    access = replacement_access(target.access, refusals);
  }
  if (!access.acl && ::fremovexattr(fd, kAccessAcl) != 0 && !reports_no_acl(errno)) return errno;
  if (::fstat(fd, &own) != 0) return errno;
  if ((own.st_mode & 07777) != access.bits && operations.fchmod(fd, access.bits) != 0) return errno;
  return 0;
}

// Makes the rename itself durable. The target already holds the complete
// new content here, so a folder this process may not open for reading costs
// only that durability and must not make a finished save look failed; an
// I/O error is still reported.
void sync_folder_entries(int folder, const fs::path& target, const FileOperations& operations) {
  const FileDescriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (readable.get() < 0) return;
  if (const int error = sync_folder(readable.get(), operations.fsync); error != 0) {
    fail("cannot flush the folder of the file to disk", target, error);
  }
}

}  // namespace

FileOperations system_file_operations() {
  return {[](int folder, const char* name, int flags, mode_t mode) { return ::openat(folder, name, flags, mode); },
          ::dup,
          ::write,
          ::fchmod,
          ::getxattr,
          ::lgetxattr,
          ::fsetxattr,
          ::fsync,
          ::close,
          ::renameat};
}

void write_file_atomically(const fs::path& target, std::string_view bytes, const FileOperations& operations) {
  const fs::path final_path = resolve_links(target);
  const std::string name = final_path.filename();
  if (name.empty()) fail("cannot write the file", target, EISDIR);
  const fs::path folder_path = final_path.has_parent_path() ? final_path.parent_path() : fs::path(".");
  const FileDescriptor folder(open_folder(folder_path, target));
  const std::optional<TargetAttributes> existing = check_existing_target(folder.get(), final_path, target, operations);
  const mode_t creation_bits = existing ? existing->info.st_mode & kPrivateBits : kNewFileBits;

  TemporaryFile temporary = create_temporary(folder.get(), name, creation_bits, target, operations);
  const auto abandon = [&](const char* what, int error_number) {
    if (!temporary.name.empty()) ::unlinkat(folder.get(), temporary.name.c_str(), 0);
    fail(what, target, error_number);
  };
  const auto close_and_abandon = [&](const char* what, int error_number) {
    operations.close(temporary.fd);
    abandon(what, error_number);
  };
  // The flock lasts as long as any descriptor of the file: this one keeps it
  // from the close below until the rename is done.
  const FileDescriptor held(operations.dup(temporary.fd));
  if (held.get() < 0) close_and_abandon("cannot write the file", errno);
  if (const int error = write_all(temporary.fd, bytes, operations.write); error != 0) {
    close_and_abandon("cannot write the file", error);
  }
  // Owner and group first, since changing them clears set-id bits, and the
  // ACL before the bits, since setting it rewrites them.
  if (existing) {
    if (const int error = give_owner_and_group(temporary.fd, existing->info); error != 0) {
      close_and_abandon("cannot set the owner of the file", error);
    }
    if (const int error = give_access(temporary.fd, *existing, operations); error != 0) {
      close_and_abandon("cannot set the permissions of the file", error);
    }
  }
  if (operations.fsync(temporary.fd) != 0) close_and_abandon("cannot flush the file to disk", errno);
  if (temporary.name.empty()) {
    if (const int error = name_unnamed(folder.get(), temporary, name); error != 0) {
      close_and_abandon("cannot write the file", error);
    }
  }
  if (operations.close(temporary.fd) != 0) abandon("cannot write the file", errno);
  if (operations.rename(folder.get(), temporary.name.c_str(), folder.get(), name.c_str()) != 0) {
    abandon("cannot replace the file", errno);
  }
  remove_left_temporaries(folder.get(), name);
  sync_folder_entries(folder.get(), target, operations);
}

}  // namespace stakeholder_map::utils
