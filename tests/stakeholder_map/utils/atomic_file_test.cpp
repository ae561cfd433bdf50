#include "stakeholder_map/utils/atomic_file.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "support/file_bytes.hpp"
#include "support/temp_dir.hpp"

namespace stakeholder_map::utils {
namespace {
namespace fs = std::filesystem;
using sandikar_test::names_in;
using sandikar_test::read_bytes;
using sandikar_test::write_bytes;
using Names = std::vector<std::string>;

mode_t permission_bits(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  sandikar_test::TempDir folder_;
  fs::path target_ = folder_.path() / "proyek.smap.json";
};

TEST_F(AtomicFileTest, WritesANewFileAndLeavesNoTemporaryFile) {
  write_file_atomically(target_, "{\r\n}");
  EXPECT_EQ(read_bytes(target_), "{\r\n}");
  EXPECT_EQ(names_in(folder_.path()), Names{"proyek.smap.json"});
}

TEST_F(AtomicFileTest, ReplacesAnExistingFileAndKeepsItsPermissions) {
  write_bytes(target_, "old content that is longer");
  ::chmod(target_.c_str(), 0640);
  write_file_atomically(target_, "new");
  EXPECT_EQ(read_bytes(target_), "new");
  EXPECT_EQ(permission_bits(target_), 0640u);
}

// The temporary file is always a new one: files the user keeps under names
// like it, and links planted there, stay as they were.
TEST_F(AtomicFileTest, LeavesFilesAndLinksUnderTemporaryLikeNamesAlone) {
  write_bytes(folder_.path() / "proyek.smap.json.tmp", "milik pengguna");
  write_bytes(folder_.path() / "victim", "precious");
  fs::create_symlink("victim", folder_.path() / "proyek.smap.json.tmp.tmp");
  write_file_atomically(target_, "new");
  EXPECT_EQ(read_bytes(target_), "new");
  EXPECT_EQ(read_bytes(folder_.path() / "proyek.smap.json.tmp"), "milik pengguna");
  EXPECT_EQ(read_bytes(folder_.path() / "victim"), "precious");
  EXPECT_TRUE(fs::is_symlink(folder_.path() / "proyek.smap.json.tmp.tmp"));
  EXPECT_EQ(names_in(folder_.path()), (Names{"proyek.smap.json", "proyek.smap.json.tmp", "proyek.smap.json.tmp.tmp", "victim"}));
}

// File systems allow names of 255 bytes; the temporary name must fit that
// limit whatever the target's name, cut between characters.
TEST_F(AtomicFileTest, SavesTargetsWithNamesOfTheLongestLength) {
  const std::string e_acute = "\u00E9";   // two bytes
  const std::string face = "\U0001F600";  // four bytes
  std::string two_byte_name;
  while (two_byte_name.size() + 2 <= 254) two_byte_name += e_acute;
  std::string four_byte_name = "a";
  while (four_byte_name.size() + 4 <= 255) four_byte_name += face;
  const std::string cut_face = std::string(252, 'n') + face.substr(0, 3);  // no UTF-8
  std::string temporary_name;
  FileOperations operations = system_file_operations();
  operations.rename = [&](int from_folder, const char* from, int to_folder, const char* to) {
    temporary_name = from;
    return ::renameat(from_folder, from, to_folder, to);
  };
  for (const std::string& name : {std::string(255, 'n'), std::string(250, 'n') + ".json", two_byte_name + "x",
                                  four_byte_name + "xx", cut_face, std::string("p")}) {
    ASSERT_LE(name.size(), 255u);
    const fs::path target = folder_.path() / name;
    write_file_atomically(target, "new", operations);
    EXPECT_EQ(read_bytes(target), "new") << name.size();
    EXPECT_LE(temporary_name.size(), 255u);
    EXPECT_TRUE(temporary_name.ends_with(".tmp")) << temporary_name;
    const std::string_view kept(temporary_name.data(), std::min(name.size(), temporary_name.size() - 13));
    EXPECT_TRUE(name.starts_with(kept)) << temporary_name;
    if (name != cut_face) {
      EXPECT_TRUE(g_utf8_validate(temporary_name.data(), -1, nullptr)) << temporary_name;
    }
    write_file_atomically(target, "newer");
    EXPECT_EQ(read_bytes(target), "newer") << name.size();
    EXPECT_EQ(names_in(folder_.path()), Names{name}) << name.size();
    fs::remove(target);
  }
}

// A full path may take nearly all of PATH_MAX; the temporary file's path
// must not be what breaks it.
TEST_F(AtomicFileTest, SavesATargetWhosePathNearlyFillsThePathLimit) {
  fs::path folder = folder_.path();
  const std::size_t target_length = PATH_MAX - 3;  // with its NUL, two bytes under the limit
  while (folder.native().size() + 1 + 201 + 1 + 20 < target_length) {
    folder /= std::string(200, 'd');
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  }
  const fs::path target = folder / std::string(target_length - folder.native().size() - 1, 'f');
  ASSERT_EQ(target.native().size(), target_length);
  write_file_atomically(target, "new");
  EXPECT_EQ(read_bytes(target), "new");
  write_file_atomically(target, "newer");
  EXPECT_EQ(read_bytes(target), "newer");
  EXPECT_EQ(names_in(folder), Names{target.filename().string()});
}

TEST_F(AtomicFileTest, SavesThroughASymbolicLinkToTheFileItPointsAt) {
  const fs::path real = folder_.path() / "real" / "data.smap.json";
  fs::create_directories(real.parent_path());
  write_bytes(real, "old");
  fs::create_symlink(fs::path("real") / "data.smap.json", target_);
  write_file_atomically(target_, "new");
  EXPECT_TRUE(fs::is_symlink(target_));
  EXPECT_EQ(read_bytes(real), "new");
  EXPECT_EQ(names_in(real.parent_path()), Names{"data.smap.json"});
}

TEST_F(AtomicFileTest, RefusesAReadOnlyTargetAndLeavesItAlone) {
  write_bytes(target_, "old");
  ::chmod(target_.c_str(), 0444);
  try {
    write_file_atomically(target_, "new");
    FAIL() << "a read-only target was replaced";
  } catch (const fs::filesystem_error& error) {
    EXPECT_EQ(error.code().value(), EACCES);
  }
  EXPECT_EQ(read_bytes(target_), "old");
  EXPECT_EQ(names_in(folder_.path()), Names{"proyek.smap.json"});
}

// Renaming over a folder fails anyway; renaming over a FIFO or a device
// would quietly put a plain file in its place.
TEST_F(AtomicFileTest, RefusesAFolderOrAnotherSpecialFileInPlaceOfTheTargetAndLeavesItAlone) {
  struct Case {
    const char* kind;
    int (*make)(const char* path);
    int error_number;
    fs::file_type type;
  };
  const Case cases[]{
      {"folder", [](const char* path) { return ::mkdir(path, 0700); }, EISDIR, fs::file_type::directory},
      {"fifo", [](const char* path) { return ::mkfifo(path, 0600); }, EINVAL, fs::file_type::fifo},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.make(target_.c_str()), 0) << c.kind;
    try {
      write_file_atomically(target_, "new");
      ADD_FAILURE() << c.kind << " was replaced";
    } catch (const fs::filesystem_error& error) {
      EXPECT_EQ(error.code().value(), c.error_number) << c.kind;
    }
    EXPECT_EQ(fs::symlink_status(target_).type(), c.type) << c.kind;
    EXPECT_EQ(names_in(folder_.path()), Names{"proyek.smap.json"}) << c.kind;
    fs::remove(target_);
  }
}

TEST_F(AtomicFileTest, CopesWithShortWrites) {
  FileOperations operations = system_file_operations();
  operations.write = [](int fd, const void* data, size_t size) { return ::write(fd, data, size > 3 ? 3 : size); };
  write_file_atomically(target_, "a longer text in little pieces", operations);
  EXPECT_EQ(read_bytes(target_), "a longer text in little pieces");
}

// An fsync that fails with `error_number` for folders only.
FileOperations folder_sync_failing_with(int error_number) {
  FileOperations operations = system_file_operations();
  operations.fsync = [error_number](int fd) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
      errno = error_number;
      return -1;
    }
    return ::fsync(fd);
  };
  return operations;
}

TEST_F(AtomicFileTest, AFolderThatCannotBeSyncedStillCompletesTheSave) {
  write_bytes(target_, "old");
  write_file_atomically(target_, "new", folder_sync_failing_with(EINVAL));
  EXPECT_EQ(read_bytes(target_), "new");
  EXPECT_EQ(names_in(folder_.path()), Names{"proyek.smap.json"});
}

TEST_F(AtomicFileTest, AnIoErrorWhileSyncingTheFolderIsReported) {
  try {
    write_file_atomically(target_, "new", folder_sync_failing_with(EIO));
    FAIL() << "the failure was not reported";
  } catch (const fs::filesystem_error& error) {
    EXPECT_EQ(error.code().value(), EIO);
  }
}

struct InjectedFailure {
  const char* step;
  int error_number;
  void (*break_step)(FileOperations&);
};

class AtomicFileFailureTest : public AtomicFileTest, public ::testing::WithParamInterface<InjectedFailure> {};

TEST_P(AtomicFileFailureTest, LeavesTheOldFileByteIdenticalAndRemovesOnlyTheTemporaryFile) {
  write_bytes(target_, "old\r\ncontent");
  write_bytes(folder_.path() / "proyek.smap.json.tmp", "milik pengguna");
  FileOperations operations = system_file_operations();
  GetParam().break_step(operations);
  try {
    write_file_atomically(target_, std::string(100'000, 'x'), operations);
    FAIL() << "the failure was not reported";
  } catch (const fs::filesystem_error& error) {
    EXPECT_EQ(error.code().value(), GetParam().error_number);
  }
  EXPECT_EQ(read_bytes(target_), "old\r\ncontent");
  EXPECT_EQ(read_bytes(folder_.path() / "proyek.smap.json.tmp"), "milik pengguna");
  EXPECT_EQ(names_in(folder_.path()), (Names{"proyek.smap.json", "proyek.smap.json.tmp"}));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AtomicFileFailureTest,
    ::testing::Values(
        InjectedFailure{"write", ENOSPC,
                        [](FileOperations& o) {
                          o.write = [](int, const void*, size_t) -> ssize_t {
                            errno = ENOSPC;
                            return -1;
                          };
                        }},
        InjectedFailure{"write_after_a_part", EIO,
                        [](FileOperations& o) {
                          o.write = [calls = 0](int fd, const void* data, size_t size) mutable -> ssize_t {
                            if (++calls > 1) {
                              errno = EIO;
                              return -1;
                            }
                            return ::write(fd, data, size / 2);
                          };
                        }},
        InjectedFailure{"write_of_nothing", EIO,
                        [](FileOperations& o) { o.write = [](int, const void*, size_t) -> ssize_t { return 0; }; }},
        InjectedFailure{"fsync", EIO,
                        [](FileOperations& o) {
                          o.fsync = [](int) {
                            errno = EIO;
                            return -1;
                          };
                        }},
        InjectedFailure{"close", EDQUOT,
                        [](FileOperations& o) {
                          o.close = [](int fd) {
                            ::close(fd);
                            errno = EDQUOT;
                            return -1;
                          };
                        }},
        InjectedFailure{"rename", EXDEV,
                        [](FileOperations& o) {
                          o.rename = [](int, const char*, int, const char*) {
                            errno = EXDEV;
                            return -1;
                          };
                        }}),
    [](const ::testing::TestParamInfo<InjectedFailure>& info) { return std::string(info.param.step); });

}  // namespace
}  // namespace stakeholder_map::utils
