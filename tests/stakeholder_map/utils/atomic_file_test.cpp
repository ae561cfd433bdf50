#include "stakeholder_map/utils/atomic_file.hpp"

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "support/child_process.hpp"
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

// The two kinds of temporary file a save writes: an unnamed one where the
// file system has them, else one under a temporary name.
enum class Temporary { unnamed, named };
constexpr Temporary kBothKinds[] = {Temporary::unnamed, Temporary::named};

const char* kind_name(Temporary kind) { return kind == Temporary::unnamed ? "unnamed" : "named"; }

bool creates_unnamed(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

// The real calls, with unnamed files refused as a file system without them
// refuses them when the kind is `named`.
FileOperations operations_for(Temporary kind) {
  FileOperations operations = system_file_operations();
  if (kind == Temporary::named) {
    operations.open = [](int folder, const char* name, int flags, mode_t mode) {
      if (creates_unnamed(flags)) {
        errno = EOPNOTSUPP;
        return -1;
      }
      return ::openat(folder, name, flags, mode);
    };
  }
  return operations;
}

// Whether the file system of `folder` has unnamed files.
bool has_unnamed_files(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t previous_;
};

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
  for (const Temporary kind : kBothKinds) {
    write_file_atomically(target_, kind_name(kind), operations_for(kind));
    EXPECT_EQ(read_bytes(target_), kind_name(kind));
    EXPECT_EQ(read_bytes(folder_.path() / "proyek.smap.json.tmp"), "milik pengguna");
    EXPECT_EQ(read_bytes(folder_.path() / "victim"), "precious");
    EXPECT_TRUE(fs::is_symlink(folder_.path() / "proyek.smap.json.tmp.tmp"));
    EXPECT_EQ(names_in(folder_.path()),
              (Names{"proyek.smap.json", "proyek.smap.json.tmp", "proyek.smap.json.tmp.tmp", "victim"}));
  }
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
  for (const Temporary kind : kBothKinds) {
    FileOperations operations = operations_for(kind);
    operations.rename = [&](int from_folder, const char* from, int to_folder, const char* to) {
      temporary_name = from;
      return ::renameat(from_folder, from, to_folder, to);
    };
    for (const std::string& name : {std::string(255, 'n'), std::string(250, 'n') + ".json", two_byte_name + "x",
                                    four_byte_name + "xx", cut_face, std::string("p")}) {
      SCOPED_TRACE(kind_name(kind));
      ASSERT_LE(name.size(), 255u);
      const fs::path target = folder_.path() / name;
      write_file_atomically(target, "new", operations);
      EXPECT_EQ(read_bytes(target), "new") << name.size();
      EXPECT_LE(temporary_name.size(), 255u);
      EXPECT_TRUE(temporary_name.ends_with(".tmp")) << temporary_name;
      const std::string_view kept(temporary_name.data(), std::min(name.size(), temporary_name.size() - 22));
      EXPECT_TRUE(name.starts_with(kept)) << temporary_name;
      if (name != cut_face) {
        EXPECT_TRUE(g_utf8_validate(temporary_name.data(), -1, nullptr)) << temporary_name;
      }
      write_file_atomically(target, "newer", operations);
      EXPECT_EQ(read_bytes(target), "newer") << name.size();
      EXPECT_EQ(names_in(folder_.path()), Names{name}) << name.size();
      fs::remove(target);
    }
  }
}

// Nothing written is ever more readable than the target will be: the
// temporary file is private from the call that creates it, not only once
// its permissions are set, and gets the target's bits once complete. A new
// target gets what open() gives after the umask.
TEST_F(AtomicFileTest, TheTemporaryFileIsPrivateFromItsCreationAndTheTargetGetsItsBitsWhenComplete) {
  struct Case {
    const char* name;
    std::optional<mode_t> existing;  // none: a new target
    mode_t umask;
    mode_t final_mode;
  };
  const Case cases[]{
      {"private_project", 0600, 022, 0600},
      {"group_readable", 0640, 022, 0640},
      {"shared", 0644, 022, 0644},
      {"new", std::nullopt, 022, 0644},
      {"new_strict_umask", std::nullopt, 027, 0640},
      {"new_private_umask", std::nullopt, 077, 0600},
  };
  const auto bits_of = [](int fd) {
    struct stat info {};
    EXPECT_EQ(::fstat(fd, &info), 0);
    return info.st_mode & 07777;
  };
  for (const Temporary kind : kBothKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind_name(kind)) + " " + c.name);
      const ScopedUmask mask(c.umask);
      fs::remove(target_);
      if (c.existing) {
        write_bytes(target_, "old");
        ASSERT_EQ(::chmod(target_.c_str(), *c.existing), 0);
      }
      std::vector<mode_t> seen;  // at creation, then at each write
      FileOperations operations = operations_for(kind);
      operations.open = [&, real_open = operations.open](int folder, const char* name, int flags, mode_t mode) {
        const int fd = real_open(folder, name, flags, mode);
        if (fd >= 0) seen.push_back(bits_of(fd));
        return fd;
      };
      operations.write = [&](int fd, const void* data, size_t size) {
        seen.push_back(bits_of(fd));
        return ::write(fd, data, size);
      };
      write_file_atomically(target_, "new", operations);
      ASSERT_EQ(seen.size(), 2u);
      for (const mode_t bits : seen) EXPECT_EQ(bits & ~(c.final_mode & 0600), 0u) << std::oct << bits;
      EXPECT_EQ(permission_bits(target_), c.final_mode);
      EXPECT_EQ(read_bytes(target_), "new");
    }
  }
}

// Where the file system has unnamed files, a save killed at any moment
// before the rename leaves nothing; elsewhere, and in the moment between
// naming and renaming, it leaves a temporary file. The next completed save
// removes those of its target, and nothing that is the user's: files and
// links under names like them, another target's temporary files, and the
// temporary file of a save that runs now.
TEST_F(AtomicFileTest, TheNextSaveRemovesWhatKilledSavesLeftAndNothingElse) {
  write_bytes(target_, "old");
  struct KillPoint {
    const char* step;
    void (*arm)(FileOperations&);
  };
  const KillPoint points[]{
      {"write",
       [](FileOperations& o) {
         o.write = [](int, const void*, size_t) -> ssize_t {
           std::raise(SIGKILL);
           return -1;
         };
       }},
      {"fsync",
       [](FileOperations& o) {
         o.fsync = [](int) {
           std::raise(SIGKILL);
           return -1;
         };
       }},
      {"rename",  // named and complete
       [](FileOperations& o) {
         o.rename = [](int, const char*, int, const char*) {
           std::raise(SIGKILL);
           return -1;
         };
       }},
  };
  const bool unnamed_files = has_unnamed_files(folder_.path());
  std::size_t left = 0;
  for (const Temporary kind : kBothKinds) {
    for (const KillPoint& point : points) {
      SCOPED_TRACE(std::string(kind_name(kind)) + " " + point.step);
      const auto outcome = sandikar_test::run_in_child([&] {
        FileOperations operations = operations_for(kind);
        point.arm(operations);
        write_file_atomically(target_, std::string(1'000'000, 'x'), operations);
        return 0;
      });
      EXPECT_EQ(outcome.exit_code, -1);  // killed
      EXPECT_EQ(read_bytes(target_), "old");
      const bool named_then = kind == Temporary::named || !unnamed_files || std::string(point.step) == "rename";
      if (named_then) ++left;
      EXPECT_EQ(names_in(folder_.path()).size(), 1 + left);
    }
  }
  const fs::path folder = folder_.path();
  for (const char* name : {"proyek.smap.json.tmp", "proyek.smap.json.20240101.tmp", "proyek.smap.json.backup01.tmp",
                           "proyek.smap.json.sandikar-abcdefg.tmp", "proyek.smap.json.sandikar-abcd_fgh.tmp",
                           "proyek.smap.json.sandikar-abcdefgh.tmp.bak", "proyek.smap.jsonXsandikar-abcdefgh.tmp",
                           "lain.smap.json.sandikar-abcdefgh.tmp", "victim"}) {
    write_bytes(folder / name, "milik pengguna");
  }
  fs::create_symlink("victim", folder / "proyek.smap.json.sandikar-Tautan01.tmp");
  fs::create_directory(folder / "proyek.smap.json.sandikar-Folder01.tmp");
  ASSERT_EQ(::mkfifo((folder / "proyek.smap.json.sandikar-Antrian1.tmp").c_str(), 0600), 0);
  // The temporary file of a save that is writing now, as such a save holds it.
  write_bytes(folder / "proyek.smap.json.sandikar-Berjalan.tmp", "sedang ditulis");
  const int running = ::open((folder / "proyek.smap.json.sandikar-Berjalan.tmp").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(running, LOCK_EX), 0);

  write_file_atomically(target_, "new");
  ::close(running);
  EXPECT_EQ(read_bytes(target_), "new");
  EXPECT_EQ(names_in(folder),
            (Names{"lain.smap.json.sandikar-abcdefgh.tmp", "proyek.smap.json", "proyek.smap.json.20240101.tmp",
                   "proyek.smap.json.backup01.tmp", "proyek.smap.json.sandikar-Antrian1.tmp",
                   "proyek.smap.json.sandikar-Berjalan.tmp", "proyek.smap.json.sandikar-Folder01.tmp",
                   "proyek.smap.json.sandikar-Tautan01.tmp", "proyek.smap.json.sandikar-abcd_fgh.tmp",
                   "proyek.smap.json.sandikar-abcdefg.tmp", "proyek.smap.json.sandikar-abcdefgh.tmp.bak",
                   "proyek.smap.json.tmp", "proyek.smap.jsonXsandikar-abcdefgh.tmp", "victim"}));
  EXPECT_EQ(read_bytes(folder / "victim"), "milik pengguna");
  EXPECT_EQ(read_bytes(folder / "proyek.smap.json.sandikar-Berjalan.tmp"), "sedang ditulis");
}

// Two saves of one target at once: the one that completes first must not
// take the other's temporary file, which that one renames afterwards.
TEST_F(AtomicFileTest, ASaveCompletingMeanwhileLeavesTheRunningSavesTemporaryFileAlone) {
  for (const Temporary kind : kBothKinds) {
    SCOPED_TRACE(kind_name(kind));
    FileOperations operations = operations_for(kind);
    operations.rename = [&](int from_folder, const char* from, int to_folder, const char* to) {
      write_file_atomically(target_, "meanwhile", operations_for(kind));
      EXPECT_EQ(read_bytes(target_), "meanwhile");
      return ::renameat(from_folder, from, to_folder, to);
    };
    write_file_atomically(target_, "last", operations);
    EXPECT_EQ(read_bytes(target_), "last");
    EXPECT_EQ(names_in(folder_.path()), Names{"proyek.smap.json"});
  }
}

// The save that failed in a folder where nothing can be created, as seen by
// the user: their file and the system's reason.
TEST_F(AtomicFileTest, AFailureToCreateNamesTheUsersFileAndTheReason) {
  const fs::path target = "/proc/nope.smap.json";
  try {
    write_file_atomically(target, "new");
    FAIL() << "the failure was not reported";
  } catch (const fs::filesystem_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "filesystem error: cannot write the file: " + error.code().message() + " [/proc/nope.smap.json]");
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

// The error names the user's file and the system's reason, in the form of
// the program's other file errors; the temporary file stays out of sight.
TEST_P(AtomicFileFailureTest, LeavesTheOldFileByteIdenticalAndRemovesOnlyTheTemporaryFile) {
  write_bytes(target_, "old\r\ncontent");
  write_bytes(folder_.path() / "proyek.smap.json.tmp", "milik pengguna");
  const std::string reason = std::system_category().message(GetParam().error_number);
  for (const Temporary kind : kBothKinds) {
    SCOPED_TRACE(kind_name(kind));
    FileOperations operations = operations_for(kind);
    GetParam().break_step(operations);
    try {
      write_file_atomically(target_, std::string(100'000, 'x'), operations);
      ADD_FAILURE() << "the failure was not reported";
    } catch (const fs::filesystem_error& error) {
      EXPECT_EQ(error.code().value(), GetParam().error_number);
      EXPECT_EQ(error.path1(), target_);
      const std::string message = error.what();
      EXPECT_TRUE(message.starts_with("filesystem error: cannot ")) << message;
      EXPECT_TRUE(message.ends_with(": " + reason + " [" + target_.string() + "]")) << message;
    }
    EXPECT_EQ(read_bytes(target_), "old\r\ncontent");
    EXPECT_EQ(read_bytes(folder_.path() / "proyek.smap.json.tmp"), "milik pengguna");
    EXPECT_EQ(names_in(folder_.path()), (Names{"proyek.smap.json", "proyek.smap.json.tmp"}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AtomicFileFailureTest,
    ::testing::Values(
        InjectedFailure{"create", EACCES,
                        [](FileOperations& o) {
                          o.open = [](int, const char*, int, mode_t) {
                            errno = EACCES;
                            return -1;
                          };
                        }},
        InjectedFailure{"dup", EMFILE,
                        [](FileOperations& o) {
                          o.dup = [](int) {
                            errno = EMFILE;
                            return -1;
                          };
                        }},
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
