#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <functional>
#include <string_view>

namespace stakeholder_map::utils {

// An open file descriptor, closed when this goes; -1 stands for none.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

  // Closes it now, for a writer that must hear of a late write failure;
  // returns what ::close returns (0 when there was none to close).
  int close() {
    const int result = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// The system calls below, replaceable so that tests can make one fail.
using ReadCall = std::function<ssize_t(int, void*, size_t)>;
using WriteCall = std::function<ssize_t(int, const void*, size_t)>;
using SyncCall = std::function<int(int)>;

// Writes all of `bytes` to `fd`, again after an interruption; returns 0, or
// the errno of the failure (EIO for a write that takes nothing, which would
// otherwise hold the caller here forever).
int write_all(int fd, std::string_view bytes, const WriteCall& write = ::write);

// Forces the entries of the open folder `folder` (a new name, a rename) to the
// disk. A file system that cannot sync folders at all (EINVAL, as shared
// folders of virtual machines answer) costs only that durability and counts
// as done. Returns 0, or the errno of the failure.
int sync_folder(int folder, const SyncCall& fsync = ::fsync);

}  // namespace stakeholder_map::utils
