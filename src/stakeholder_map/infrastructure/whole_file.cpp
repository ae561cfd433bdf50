#include "stakeholder_map/infrastructure/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace stakeholder_map::infrastructure {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { ::close(fd_); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string read_whole_file(const std::filesystem::path& path, std::size_t spare_capacity) {
  const auto failed = [&](const char* what, int error_number) {
    return std::filesystem::filesystem_error(what, path, std::error_code(error_number, std::system_category()));
  };
  // Without O_NONBLOCK, opening a FIFO would wait for a writer; the file is
  // refused below anyway, and for a regular file the flag changes nothing.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw failed("cannot open the file", errno);
  const FileDescriptor file(fd);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) throw failed("cannot examine the file", errno);
  if (S_ISDIR(info.st_mode)) throw failed("cannot read the file", EISDIR);
  if (!S_ISREG(info.st_mode)) throw failed("not a regular file", EINVAL);
  std::string bytes(static_cast<std::size_t>(info.st_size) + spare_capacity, '\0');
  std::size_t size = 0;
  for (;;) {
    if (size == bytes.size()) bytes.resize(bytes.size() * 2 + 4096);  // the file grew since fstat
    const ssize_t got = ::read(file.get(), bytes.data() + size, bytes.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw failed("cannot read the file", errno);
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace stakeholder_map::infrastructure
