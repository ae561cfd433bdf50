#include "stakeholder_map/utils/atomic_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "support/file_bytes.hpp"
#include "support/temp_dir.hpp"

namespace stakeholder_map::utils {
namespace {
namespace fs = std::filesystem;
using sandikar_test::read_bytes;
using sandikar_test::write_bytes;



mode_t permission_bits(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  sandikar_test::TempDir folder_;
  fs::path target_ = folder_.path() / "proyek.smap.json";
  fs::path temporary_ = folder_.path() / "proyek.smap.json.tmp";
};

TEST_F(AtomicFileTest, WritesANewFileAndLeavesNoTemporaryFile) {
  write_file_atomically(target_, "{\r\n}");
  EXPECT_EQ(read_bytes(target_), "{\r\n}");
  EXPECT_FALSE(fs::exists(temporary_));
}

TEST_F(AtomicFileTest, ReplacesAnExistingFileAndKeepsItsPermissions) {
  write_bytes(target_, "old content that is longer");
  ::chmod(target_.c_str(), 0640);
  write_file_atomically(target_, "new");
  EXPECT_EQ(read_bytes(target_), "new");
  EXPECT_EQ(permission_bits(target_), 0640u);
}

TEST_F(AtomicFileTest, OverwritesALeftOverTemporaryFile) {
  write_bytes(temporary_, "half a record from a crash");
  write_file_atomically(target_, "complete");
  EXPECT_EQ(read_bytes(target_), "complete");
  EXPECT_FALSE(fs::exists(temporary_));
}

TEST_F(AtomicFileTest, NeverWritesThroughALinkPlantedAtTheTemporaryName) {
  const fs::path victim = folder_.path() / "victim";
  write_bytes(victim, "precious");
  fs::create_symlink(victim, temporary_);
  write_file_atomically(target_, "new");
  EXPECT_EQ(read_bytes(victim), "precious");
  EXPECT_EQ(read_bytes(target_), "new");
}

TEST_F(AtomicFileTest, SavesThroughASymbolicLinkToTheFileItPointsAt) {
  const fs::path real = folder_.path() / "real" / "data.smap.json";
  fs::create_directories(real.parent_path());
  write_bytes(real, "old");
  fs::create_symlink(fs::path("real") / "data.smap.json", target_);
  write_file_atomically(target_, "new");
  EXPECT_TRUE(fs::is_symlink(target_));
  EXPECT_EQ(read_bytes(real), "new");
  EXPECT_FALSE(fs::exists(real.string() + ".tmp"));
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
  EXPECT_FALSE(fs::exists(temporary_));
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
    EXPECT_FALSE(fs::exists(temporary_)) << c.kind;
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
  EXPECT_FALSE(fs::exists(temporary_));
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

TEST_P(AtomicFileFailureTest, LeavesTheOldFileByteIdenticalAndRemovesTheTemporaryFile) {
  write_bytes(target_, "old\r\ncontent");
  FileOperations operations = system_file_operations();
  GetParam().break_step(operations);
  try {
    write_file_atomically(target_, std::string(100'000, 'x'), operations);
    FAIL() << "the failure was not reported";
  } catch (const fs::filesystem_error& error) {
    EXPECT_EQ(error.code().value(), GetParam().error_number);
  }
  EXPECT_EQ(read_bytes(target_), "old\r\ncontent");
  EXPECT_FALSE(fs::exists(temporary_));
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
                          o.rename = [](const char*, const char*) {
                            errno = EXDEV;
                            return -1;
                          };
                        }}),
    [](const ::testing::TestParamInfo<InjectedFailure>& info) { return std::string(info.param.step); });

}  // namespace
}  // namespace stakeholder_map::utils
