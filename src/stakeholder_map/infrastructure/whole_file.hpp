#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "stakeholder_map/utils/file_descriptor.hpp"

namespace stakeholder_map::infrastructure {

// The bytes of a file, read or to be written. The memory is not cleared
// before use; a large file gets a mapping of its own, taken from the system
// in one step and in large pages where the system offers them, so that a
// file of many megabytes is read or built in little more than the time of
// the copy, where small pages would cost a fault each.
class FileBytes {
 public:
  FileBytes() = default;
  // Empty, with room for `capacity` bytes. std::bad_alloc when no memory is left.
  explicit FileBytes(std::size_t capacity);
  ~FileBytes();
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  std::string_view view() const { return {block_.data, size_}; }
  const char* data() const { return block_.data; }
  char* data() { return block_.data; }
  std::size_t size() const { return size_; }
  // Bytes that may be used from data(): the content and the room behind it.
  std::size_t capacity() const { return block_.capacity; }

  // Makes room for `capacity` bytes, keeping the content.
  void reserve(std::size_t capacity);
  // Sets the size within the capacity; bytes newly counted keep whatever
  // was written there.
  void set_size(std::size_t size) { size_ = size; }

 private:
  struct Block {
    char* data = nullptr;
    std::size_t capacity = 0;
    bool mapped = false;  // a mapping of its own, else heap memory
  };
  static Block allocate(std::size_t capacity);
  static void release(const Block& block);

  Block block_;
  std::size_t size_ = 0;
};

// The largest file read whole. A project file is held some four times over
// while it is parsed and turned into stakeholders, so one of this size
// already needs about 4 GiB, while a project of a hundred thousand
// stakeholders with long notes is under 100 MiB. A larger file is refused
// before any memory is taken for it.
inline constexpr std::size_t kLargestWholeFile = std::size_t{1} << 30;

// The content the regular file at `path` had when it was opened, with room
// for at least `spare_capacity` more bytes behind it. Bytes appended while
// it is read are left out; a file that shrinks meanwhile is read to its new
// end. A file that tells no size (those under /proc) is read to its end.
//
// Throws std::filesystem::filesystem_error carrying the errno when the file
// cannot be opened or read, and also for an entry that is no regular file:
// a folder (EISDIR), or a FIFO or a device (EINVAL), which would otherwise
// keep the user waiting for a writer or never end; EFBIG for a file larger
// than kLargestWholeFile. Throws std::bad_alloc when there is no memory to
// hold a file within that bound: the file is sound, the memory ran out.
FileBytes read_whole_file(const std::filesystem::path& path, std::size_t spare_capacity = 0);

// The same, read into `bytes`: what it held is replaced, and its memory is
// used again when it has room, so that a reader of many files clears and
// faults in its pages only once. `read` stands for the system call. Fails
// as read_whole_file; `bytes` then holds some part of the file.
void read_whole_file_into(const std::filesystem::path& path, FileBytes& bytes, std::size_t spare_capacity = 0,
                          const utils::ReadCall& read = ::read);

}  // namespace stakeholder_map::infrastructure
