#include "stakeholder_map/infrastructure/whole_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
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

TEST(ReadWholeFile, RefusesWhatIsNoRegularFile) {
  sandikar_test::TempDir folder;
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  EXPECT_THROW(read_whole_file(folder / "fifo"), fs::filesystem_error);
  EXPECT_THROW(read_whole_file(folder.path()), fs::filesystem_error);
  EXPECT_THROW(read_whole_file(folder / "missing"), fs::filesystem_error);
}

}  // namespace
}  // namespace stakeholder_map::infrastructure
