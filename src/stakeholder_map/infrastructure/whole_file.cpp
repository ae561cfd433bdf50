#include "stakeholder_map/infrastructure/whole_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>
#include <utility>

namespace stakeholder_map::infrastructure {
namespace {

constexpr std::size_t kLargePage = 2 * 1024 * 1024;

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

std::size_t whole_pages(std::size_t length) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return (std::max<std::size_t>(length, 1) + page - 1) / page * page;
}

// Asks for large pages and for all pages at once; a system that offers
// neither still gives working memory, page by page.
void prepare(char* data, std::size_t length) {
  if (length >= kLargePage) ::madvise(data, length, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  ::madvise(data, length, MADV_POPULATE_WRITE);
#endif
}

}  // namespace

FileBytes::~FileBytes() {
  if (data_ != nullptr) ::munmap(data_, mapped_);
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    FileBytes old(std::move(*this));
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

FileBytes::FileBytes(std::size_t capacity) {
  const std::size_t mapped = whole_pages(capacity);
  void* data = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<char*>(data);
  mapped_ = mapped;
  prepare(data_, mapped_);
}

void FileBytes::reserve(std::size_t capacity) {
  if (capacity <= mapped_) return;
  if (data_ == nullptr) {
    *this = FileBytes(capacity);
    return;
  }
  const std::size_t mapped = whole_pages(capacity);
  void* data = ::mremap(data_, mapped_, mapped, MREMAP_MAYMOVE);
  if (data == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<char*>(data);
  mapped_ = mapped;
}

FileBytes read_whole_file(const std::filesystem::path& path, std::size_t spare_capacity) {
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
  FileBytes bytes(static_cast<std::size_t>(info.st_size) + spare_capacity);
  for (;;) {
    if (bytes.size() == bytes.capacity()) bytes.reserve(bytes.capacity() * 2);  // the file grew since fstat
    const ssize_t got = ::read(file.get(), bytes.data() + bytes.size(), bytes.capacity() - bytes.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw failed("cannot read the file", errno);
    if (got == 0) break;
    bytes.set_size(bytes.size() + static_cast<std::size_t>(got));
  }
  return bytes;
}

}  // namespace stakeholder_map::infrastructure
