#include "stakeholder_map/infrastructure/whole_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cerrno>
#include <cstdint>
#include <new>
#include <system_error>
#include <utility>

#include "stakeholder_map/utils/file_descriptor.hpp"

namespace stakeholder_map::infrastructure {
namespace {

constexpr std::size_t kLargePage = 2 * 1024 * 1024;

// Below this size, memory comes from the heap, where the pages of earlier
// files are usually still at hand; above it, one mapping in large pages
// costs far less than faulting in that many small ones.
constexpr std::size_t kMappedFrom = 4 * 1024 * 1024;

std::size_t whole_large_pages(std::size_t length) { return (length + kLargePage - 1) / kLargePage * kLargePage; }

// Whether the open file tells its size now. One that told none when it was
// opened and tells one now was an ordinary file, empty then, that grew
// meanwhile; the files under /proc never tell one.
bool tells_a_size(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && info.st_size > 0;
}

}  // namespace

FileBytes::Block FileBytes::allocate(std::size_t capacity) {
  if (capacity < kMappedFrom) {
    // Not cleared: every byte is written before it is read.
    return {static_cast<char*>(::operator new(std::max<std::size_t>(capacity, 1))), capacity, false};
  }
  const std::size_t length = whole_large_pages(capacity);
  void* data = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) throw std::bad_alloc();
  // Large pages and all pages at once where the system offers them; it
  // still gives working memory, page by page, where it does not.
  ::madvise(data, length, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  ::madvise(data, length, MADV_POPULATE_WRITE);
#endif
  return {static_cast<char*>(data), length, true};
}

void FileBytes::release(const Block& block) {
  if (block.data == nullptr) return;
  if (block.mapped) {
    ::munmap(block.data, block.capacity);
  } else {
    ::operator delete(block.data);
  }
}

FileBytes::FileBytes(std::size_t capacity) : block_(allocate(capacity)) {}

FileBytes::~FileBytes() { release(block_); }

FileBytes::FileBytes(FileBytes&& other) noexcept
    : block_(std::exchange(other.block_, Block{})), size_(std::exchange(other.size_, 0)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    release(block_);
    block_ = std::exchange(other.block_, Block{});
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void FileBytes::reserve(std::size_t capacity) {
  if (capacity <= block_.capacity) return;
  const Block larger = allocate(capacity);
  if (size_ > 0) std::memcpy(larger.data, block_.data, size_);
  release(block_);
  block_ = larger;
}

FileBytes read_whole_file(const std::filesystem::path& path, std::size_t spare_capacity) {
  FileBytes bytes;
  read_whole_file_into(path, bytes, spare_capacity);
  return bytes;
}

void read_whole_file_into(const std::filesystem::path& path, FileBytes& bytes, std::size_t spare_capacity,
                          const utils::ReadCall& read) {
  const auto failed = [&](const char* what, int error_number) {
    return std::filesystem::filesystem_error(what, path, std::error_code(error_number, std::system_category()));
  };
  const auto too_large = [&] { return failed("cannot hold the file in memory", EFBIG); };
  // Without O_NONBLOCK, opening a FIFO would wait for a writer; the file is
  // refused below anyway, and for a regular file the flag changes nothing.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw failed("cannot open the file", errno);
  const utils::FileDescriptor file(fd);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) throw failed("cannot examine the file", errno);
  if (S_ISDIR(info.st_mode)) throw failed("cannot read the file", EISDIR);
  if (!S_ISREG(info.st_mode)) throw failed("not a regular file", EINVAL);
  if (static_cast<std::uintmax_t>(info.st_size) > kLargestWholeFile) throw too_large();
  const auto size_at_open = static_cast<std::size_t>(info.st_size);
  // A file another program keeps writing to is read as it was when opened;
  // one that tells no size is read until it ends or proves too large.
  const std::size_t limit = size_at_open > 0 ? size_at_open : kLargestWholeFile + 1;
  bytes.set_size(0);
  bytes.reserve(size_at_open + spare_capacity);
  while (bytes.size() < limit) {
    if (bytes.size() == bytes.capacity()) bytes.reserve(std::min(limit, bytes.capacity() * 2 + 4096));
    const ssize_t got =
        read(file.get(), bytes.data() + bytes.size(), std::min(limit, bytes.capacity()) - bytes.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw failed("cannot read the file", errno);
    if (got == 0) break;
    bytes.set_size(bytes.size() + static_cast<std::size_t>(got));
    // An ordinary file that was empty when opened is taken as it was then,
    // however fast a writer keeps filling it.
    if (size_at_open == 0 && tells_a_size(file.get())) {
      bytes.set_size(0);
      break;
    }
  }
  if (bytes.size() > kLargestWholeFile) throw too_large();
  bytes.reserve(bytes.size() + spare_capacity);
}

}  // namespace stakeholder_map::infrastructure
