#include "stakeholder_map/infrastructure/whole_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <utility>

#include "support/file_bytes.hpp"
#include "support/temp_dir.hpp"

namespace stakeholder_map::infrastructure {
namespace {

namespace fs = std::filesystem;

TEST(ReadWholeFile, GivesEveryByteWithTheRoomAskedForBehind) {
  sandikar_test::TempDir folder;
  // Sizes around a page and past a large page; content that is not all zero.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{4096},
                                 std::size_t{3 * 1024 * 1024 + 7}}) {
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>('a' + i % 23);
    const fs::path path = folder / "f.bin";
    sandikar_test::write_bytes(path, content);
    const FileBytes bytes = read_whole_file(path, 64);
    EXPECT_EQ(bytes.view(), content) << size;
    EXPECT_GE(bytes.capacity(), size + 64) << size;
  }
}

TEST(ReadWholeFile, ReadsPastTheSizeTheSystemGave) {
  // Files under /proc report no size and have content.
  EXPECT_NE(read_whole_file("/proc/self/status").view().find("Name:"), std::string_view::npos);
}

TEST(ReadWholeFile, MovedBytesStayReadable) {
  sandikar_test::TempDir folder;
  sandikar_test::write_bytes(folder / "f.txt", "isi");
  FileBytes first = read_whole_file(folder / "f.txt");
  FileBytes second = std::move(first);
  EXPECT_EQ(second.view(), "isi");
  EXPECT_TRUE(first.view().empty());  // a moved-from value is empty
  first = std::move(second);
  EXPECT_EQ(first.view(), "isi");
}

TEST(ReadWholeFile, ReadingIntoUsedBytesReplacesWhatTheyHeld) {
  sandikar_test::TempDir folder;
  sandikar_test::write_bytes(folder / "long.txt", std::string(10'000, 'x'));
  sandikar_test::write_bytes(folder / "short.txt", "isi");
  FileBytes bytes;
  read_whole_file_into(folder / "long.txt", bytes);
  const char* memory = bytes.data();
  read_whole_file_into(folder / "short.txt", bytes, 64);
  EXPECT_EQ(bytes.view(), "isi");
  EXPECT_EQ(bytes.data(), memory);  // it had room: no new memory
}

// Another program changes the file after it was opened, before and while
// it is read.
TEST(ReadWholeFile, TakesWhatTheFileHeldWhenOpened) {
  struct Case {
    const char* what;
    std::string at_open;
    std::function<void(const fs::path&)> change;  // made before each of the first reads
    std::string expected;
  };
  const auto append = [](const fs::path& path) { std::ofstream(path, std::ios::binary | std::ios::app) << "tambahan"; };
  const std::string content = "isi saat dibuka";
  const Case cases[] = {
      {"grows", content, append, content},
      {"grows from empty", "", append, ""},
      {"shrinks", content, [](const fs::path& path) { fs::resize_file(path, 3); }, "isi"},
  };
  for (const Case& c : cases) {
    sandikar_test::TempDir folder;
    const fs::path path = folder / "f.txt";
    sandikar_test::write_bytes(path, c.at_open);
    int reads = 0;
    const utils::ReadCall changing_read = [&](int fd, void* into, std::size_t count) {
      if (++reads <= 3) c.change(path);
      return ::read(fd, into, count);
    };
    FileBytes bytes;
    read_whole_file_into(path, bytes, 64, changing_read);
    EXPECT_EQ(bytes.view(), c.expected) << c.what;
    EXPECT_GE(bytes.capacity(), bytes.size() + 64) << c.what;
  }
}

// A writer that keeps ahead of the reader: each read finds a full buffer.
// The file was empty when opened, so it is read empty, at once, rather than
// until it proves too large.
TEST(ReadWholeFile, AFileEmptyWhenOpenedIsReadEmptyHoweverFastItGrows) {
  sandikar_test::TempDir folder;
  const fs::path path = folder / "f.txt";
  sandikar_test::write_bytes(path, "");
  constexpr int kMostReads = 100;  // ends the stream where a reader would go on and on
  int reads = 0;
  const utils::ReadCall endless_read = [&](int, void* into, std::size_t count) -> ssize_t {
    if (++reads > kMostReads) return 0;
    std::ofstream(path, std::ios::binary | std::ios::app) << "tambahan";
    std::memset(into, 'x', count);
    return static_cast<ssize_t>(count);
  };
  FileBytes bytes;
  read_whole_file_into(path, bytes, 64, endless_read);
  EXPECT_EQ(bytes.view(), "");
  EXPECT_EQ(reads, 1);
}

// Sparse files: they take no room on the disk, and none in memory when
// they are refused before they are read.
TEST(ReadWholeFile, RefusesAFileTooLargeToHold) {
  sandikar_test::TempDir folder;
  for (const std::uintmax_t size : {std::uintmax_t{kLargestWholeFile} + 1, std::uintmax_t{60} << 30}) {
    const fs::path path = folder / "besar.smap.json";
    sandikar_test::write_bytes(path, "");
    fs::resize_file(path, size);
    try {
      read_whole_file(path);
      ADD_FAILURE() << size << " bytes were read";
    } catch (const fs::filesystem_error& error) {
      EXPECT_EQ(error.code(), std::errc::file_too_large) << size;
      EXPECT_EQ(error.path1(), path) << size;
    }
  }
}

TEST(ReadWholeFile, RefusesWhatIsNoRegularFile) {
  sandikar_test::TempDir folder;
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  EXPECT_THROW(read_whole_file(folder / "fifo"), fs::filesystem_error);
  EXPECT_THROW(read_whole_file(folder.path()), fs::filesystem_error);
  EXPECT_THROW(read_whole_file(folder / "missing"), fs::filesystem_error);
}

}  // namespace
}  // namespace stakeholder_map::infrastructure
