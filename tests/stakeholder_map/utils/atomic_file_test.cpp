#include "stakeholder_map/utils/atomic_file.hpp"

#include <endian.h>
#include <fcntl.h>
#include <glib.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <optional>
#include <random>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "support/access_lists.hpp"
#include "support/child_process.hpp"
#include "support/file_bytes.hpp"
#include "support/temp_dir.hpp"

namespace stakeholder_map::utils {
namespace {
namespace fs = std::filesystem;
using sandikar_test::access_of;
using sandikar_test::acl_attribute;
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
  // Makes the target a file of the bits `existing`, or none for a new target.
  void make_target(std::optional<mode_t> existing) {
    fs::remove(target_);
    if (!existing) return;
    write_bytes(target_, "old");
    ASSERT_EQ(::chmod(target_.c_str(), *existing), 0);
  }

  sandikar_test::TempDir folder_;
  fs::path target_ = folder_.path() / "proyek.smap.json";
};

// A save under `umask` of a target of the bits `existing`, or a new one,
// which ends with `final_mode`.
struct BitsCase {
  const char* name;
  std::optional<mode_t> existing;
  mode_t umask;
  mode_t final_mode;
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

// Nothing written is ever more readable than the target will be. The
// temporary file of an existing target is private from the call that
// creates it, not only once its permissions are set, and gets the target's
// bits once complete; that of a new target is created with what open()
// gives after the umask, as the finished file has them.
TEST_F(AtomicFileTest, TheTemporaryFileIsNeverMoreOpenThanTheFinishedFileAndAnExistingTargetsIsPrivateUntilComplete) {
  const BitsCase cases[]{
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
    for (const BitsCase& c : cases) {
      SCOPED_TRACE(std::string(kind_name(kind)) + " " + c.name);
      const ScopedUmask mask(c.umask);
      make_target(c.existing);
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
      const mode_t most_while_written = c.existing ? c.final_mode & 0600 : c.final_mode;
      for (const mode_t bits : seen) EXPECT_EQ(bits & ~most_while_written, 0u) << std::oct << bits;
      EXPECT_EQ(permission_bits(target_), c.final_mode);
      EXPECT_EQ(read_bytes(target_), "new");
    }
  }
}

// A file system that refuses to change a file's bits (FAT, some network
// mounts) still takes a new file, which needs no change, and an existing one
// whose bits the temporary file has from its creation.
TEST_F(AtomicFileTest, SavesWhereTheFileSystemRefusesToChangeBits) {
  const BitsCase cases[]{
      {"new", std::nullopt, 022, 0644},
      {"new_private_umask", std::nullopt, 077, 0600},
      {"private_project", 0600, 022, 0600},
  };
  for (const Temporary kind : kBothKinds) {
    for (const BitsCase& c : cases) {
      SCOPED_TRACE(std::string(kind_name(kind)) + " " + c.name);
      const ScopedUmask mask(c.umask);
      make_target(c.existing);
      FileOperations operations = operations_for(kind);
      operations.fchmod = [](int fd, mode_t bits) {
        struct stat info {};
        if (::fstat(fd, &info) != 0 || (info.st_mode & 07777) != bits) {
          errno = EPERM;
          return -1;
        }
        return ::fchmod(fd, bits);
      };
      write_file_atomically(target_, "new", operations);
      EXPECT_EQ(read_bytes(target_), "new");
      EXPECT_EQ(permission_bits(target_), c.final_mode);
      EXPECT_EQ(names_in(folder_.path()), Names{"proyek.smap.json"});
    }
  }
}

// The people of the ownership tests, as ids the kernel takes without any
// account behind them: the saver (nobody), whose own group (nogroup) is not
// the team's, another user (daemon), and the team's group (users).
constexpr uid_t kSaver = 65534;
constexpr gid_t kSaversOwnGroup = 65534;
constexpr uid_t kOtherUser = 1;
constexpr gid_t kTeam = 100;

constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr const char* kDefaultAcl = "system.posix_acl_default";
constexpr std::uint16_t kReadWrite = ACL_READ | ACL_WRITE;
constexpr std::uint32_t kNoId = static_cast<std::uint32_t>(ACL_UNDEFINED_ID);

// The access ACL of a file of `bits` that also lets kOtherUser read it.
std::string acl_with_other_reader(mode_t bits) {
  const auto class_bits = [bits](int shift) { return static_cast<std::uint16_t>((bits >> shift) & 07); };
  return acl_attribute({{ACL_USER_OBJ, class_bits(6), kNoId},
                        {ACL_USER, ACL_READ, kOtherUser},
                        {ACL_GROUP_OBJ, class_bits(3), kNoId},
                        {ACL_MASK, class_bits(3), kNoId},
                        {ACL_OTHER, class_bits(0), kNoId}});
}

bool set_attribute(const fs::path& path, const char* name, const std::string& value) {
  return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

// A folder a team shares, whose default ACL lets the team's group write
// what is created in it. Skipped where the file system has no ACLs.
class AtomicFileTeamFolderTest : public AtomicFileTest {
 protected:
  void SetUp() override {
    const std::string team_default = acl_attribute({{ACL_USER_OBJ, kReadWrite, kNoId},
                                                    {ACL_GROUP_OBJ, kReadWrite, kNoId},
                                                    {ACL_GROUP, kReadWrite, kTeam},
                                                    {ACL_MASK, kReadWrite, kNoId},
                                                    {ACL_OTHER, ACL_READ, kNoId}});
    if (set_attribute(folder_.path(), kDefaultAcl, team_default)) return;
    if (errno == ENOTSUP) GTEST_SKIP() << "the file system of " << folder_.path() << " has no ACLs";
    FAIL() << "cannot set the folder's default ACL: " << std::strerror(errno);
  }
};

// A new file gets what open() gives any new file in the folder, the team's
// share, not bits worked out from the umask; an existing one keeps its own
// ACL, or stays without one whatever the folder would give.
TEST_F(AtomicFileTeamFolderTest, ANewFileGetsWhatOpenGivesThereAndAnExistingOneKeepsItsAccessList) {
  const ScopedUmask mask(022);
  const fs::path reference = folder_.path() / "dibuat.txt";
  const int created = ::open(reference.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  ASSERT_GE(created, 0);
  ::close(created);
  const FileAccess what_open_gives = access_of(reference);
  ASSERT_TRUE(what_open_gives.acl);
  fs::remove(reference);
  struct Case {
    const char* name;
    std::optional<mode_t> existing;  // none: a new target
    std::optional<std::string> acl;
  };
  const Case cases[]{
      {"new", std::nullopt, std::nullopt},
      {"existing_without_acl", 0640, std::nullopt},
      {"existing_with_acl", 0640, acl_with_other_reader(0640)},
  };
  for (const Temporary kind : kBothKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind_name(kind)) + " " + c.name);
      make_target(c.existing);
      if (c.existing) {
        // Created here, it has the folder's ACL: give it the case's own.
        if (c.acl) {
          ASSERT_TRUE(set_attribute(target_, kAccessAcl, *c.acl));
        } else {
          ASSERT_EQ(::removexattr(target_.c_str(), kAccessAcl), 0);
        }
        ASSERT_EQ(::chmod(target_.c_str(), *c.existing), 0);
      }
      const FileAccess expected = c.existing ? access_of(target_) : what_open_gives;
      write_file_atomically(target_, "new", operations_for(kind));
      EXPECT_EQ(read_bytes(target_), "new");
      EXPECT_EQ(access_of(target_), expected);
    }
  }
}

// Turns this child process into `person`, as its own group the first of its
// groups; returns whether it could.
bool become(const sandikar_test::Person& person) {
  return ::setgroups(person.groups.size(), person.groups.data()) == 0 && ::setgid(person.groups.front()) == 0 &&
         ::setuid(person.uid) == 0;
}

// A save keeps the target's group and ACL, so the team keeps its access,
// and its owner where the saver may give it: root may; where the system
// refuses, the saver owns the file, as before, and the save goes ahead.
TEST_F(AtomicFileTeamFolderTest, KeepsTheTargetsGroupAndAccessListAndItsOwnerWhereTheSaverMayGiveIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give files to other users and save as another user";
  ASSERT_EQ(::chown(folder_.path().c_str(), kSaver, kSaversOwnGroup), 0);
  struct Case {
    const char* name;
    bool by_root;  // else by kSaver as a member of kTeam
    uid_t owner;
    mode_t bits;
    uid_t owner_after;
  };
  const Case cases[]{
      {"root_saves_another_users_file", true, kOtherUser, 0640, kOtherUser},
      {"member_saves_own_team_file", false, kSaver, 0640, kSaver},
      {"member_saves_a_team_mates_file", false, kOtherUser, 0660, kSaver},
  };
  for (const Temporary kind : kBothKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind_name(kind)) + " " + c.name);
      make_target(c.bits);
      ASSERT_EQ(::chown(target_.c_str(), c.owner, kTeam), 0);
      ASSERT_TRUE(set_attribute(target_, kAccessAcl, acl_with_other_reader(c.bits)));
      const FileAccess before = access_of(target_);
      const auto outcome = sandikar_test::run_in_child([&] {
        // kSaver, a member of kTeam whose own group is another.
        if (!c.by_root && !become({kSaver, {kSaversOwnGroup, kTeam}})) {
          std::perror("cannot become a member of the team");
          return 2;
        }
        try {
          write_file_atomically(target_, "new", operations_for(kind));
        } catch (const std::exception& error) {
          std::fputs(error.what(), stderr);
          return 1;
        }
        return 0;
      });
      ASSERT_EQ(outcome.exit_code, 0) << outcome.standard_error;
      EXPECT_EQ(read_bytes(target_), "new");
      struct stat info {};
      ASSERT_EQ(::stat(target_.c_str(), &info), 0);
      EXPECT_EQ(info.st_uid, c.owner_after);
      EXPECT_EQ(info.st_gid, kTeam);
      EXPECT_EQ(access_of(target_), before);
      EXPECT_EQ(names_in(folder_.path()), Names{"proyek.smap.json"});
    }
  }
}

// A system call of the seam that fails with `error`.
auto failing_with(int error) {
  return [error](auto...) {
    errno = error;
    return -1;
  };
}

// Where /proc is missing the ACL is read by the target's path, which needs
// no permission on the file, so a saver who may write but not read it keeps
// it too. Where the ACL cannot be set (a user namespace that does not map
// the ids it names, a file system that refuses it) the file has none, with
// bits that let nobody in whom the ACL kept out: here the user it names
// may not even read, so neither may the group nor anyone else. An ACL that
// cannot be read, and any other failure, fails the save.
TEST_F(AtomicFileTeamFolderTest, ReadingOrSettingTheAccessListFailsTheSaveOnlyOnAnError) {
  const std::string acl = acl_attribute({{ACL_USER_OBJ, kReadWrite, kNoId},
                                         {ACL_USER, 0, kOtherUser},
                                         {ACL_GROUP_OBJ, ACL_READ, kNoId},
                                         {ACL_MASK, ACL_READ, kNoId},
                                         {ACL_OTHER, ACL_READ, kNoId}});
  struct Case {
    const char* name;
    void (*break_step)(FileOperations&);
    mode_t bits;  // of the target, its ACL's classes with them
    int error;    // 0: the save succeeds
    std::optional<FileAccess> after;  // else the target's own, as before
  };
  const FileAccess lowered{0600, std::nullopt};
  const Case cases[]{
      {"no_proc", [](FileOperations& o) { o.getxattr = failing_with(ENOENT); }, 0644, 0, std::nullopt},
      {"no_proc_and_unreadable", [](FileOperations& o) { o.getxattr = failing_with(ENOENT); }, 0244, 0, std::nullopt},
      {"no_proc_and_read_error",
       [](FileOperations& o) {
         o.getxattr = failing_with(ENOENT);
         o.lgetxattr = failing_with(EIO);
       },
       0644, EIO, std::nullopt},
      {"ids_not_mapped", [](FileOperations& o) { o.fsetxattr = failing_with(EINVAL); }, 0644, 0, lowered},
      {"not_permitted", [](FileOperations& o) { o.fsetxattr = failing_with(EPERM); }, 0644, 0, lowered},
      {"not_supported", [](FileOperations& o) { o.fsetxattr = failing_with(ENOTSUP); }, 0644, 0, lowered},
      {"io_error", [](FileOperations& o) { o.fsetxattr = failing_with(EIO); }, 0644, EIO, std::nullopt},
  };
  for (const Temporary kind : kBothKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind_name(kind)) + " " + c.name);
      make_target(c.bits);
      ASSERT_TRUE(set_attribute(target_, kAccessAcl, acl));
      ASSERT_EQ(::chmod(target_.c_str(), c.bits), 0);
      const FileAccess before = access_of(target_);
      ASSERT_TRUE(before.acl);
      FileOperations operations = operations_for(kind);
      c.break_step(operations);
      int error_number = 0;
      try {
        write_file_atomically(target_, "new", operations);
      } catch (const fs::filesystem_error& error) {
        error_number = error.code().value();
        EXPECT_EQ(error.path1(), target_);
        EXPECT_EQ(error_number, c.error) << error.what();
      }
      EXPECT_EQ(error_number, c.error) << "the failure was not reported";
      EXPECT_EQ(access_of(target_), c.after.value_or(before));
      // Only now may the test read what the saver could not.
      ASSERT_EQ(::chmod(target_.c_str(), 0644), 0);
      EXPECT_EQ(read_bytes(target_), c.error == 0 ? "new" : "old");
      EXPECT_EQ(names_in(folder_.path()), Names{"proyek.smap.json"});
    }
  }
}

// Read by its path, the ACL is taken only while the path leads to the file
// examined: one that another file replaced meanwhile fails the save, which
// leaves that file alone.
TEST_F(AtomicFileTeamFolderTest, AnAccessListReadWhileTheTargetIsReplacedFailsTheSave) {
  make_target(0640);
  const fs::path replacement = folder_.path() / "pengganti.json";
  write_bytes(replacement, "replacement");
  FileOperations operations = system_file_operations();
  operations.getxattr = failing_with(ENOENT);
  operations.lgetxattr = [&](const char* path, const char* name, void* value, size_t size) {
    fs::rename(replacement, target_);
    return ::lgetxattr(path, name, value, size);
  };
  try {
    write_file_atomically(target_, "new", operations);
    ADD_FAILURE() << "the save went ahead";
  } catch (const fs::filesystem_error& error) {
    EXPECT_EQ(error.code().value(), EAGAIN) << error.what();
    EXPECT_EQ(error.path1(), target_);
  }
  EXPECT_EQ(read_bytes(target_), "replacement");
  EXPECT_EQ(names_in(folder_.path()), Names{"proyek.smap.json"});
}

// The requests for reading, writing and running `path` that the kernel
// grants this process, as sandikar_test::granted_requests counts them.
unsigned requests_granted(const fs::path& path) {
  unsigned granted = 0;
  for (unsigned request = 1; request < 8; ++request) {
    if (::faccessat(AT_FDCWD, path.c_str(), static_cast<int>(request), AT_EACCESS) == 0) granted |= 1U << request;
  }
  return granted;
}

// A target saved by the kernel-checked test below, beside a link to the
// file it was before the save.
struct SavedTarget {
  fs::path path;
  fs::path before;
  FileAccess access_before;
  Refusals refused;
};

// Makes `path` a file of kFileOwner and kFileGroup that allows `access`.
void make_file_of_the_owner(const fs::path& path, const FileAccess& access) {
  write_bytes(path, "old");
  ASSERT_EQ(::chown(path.c_str(), sandikar_test::kFileOwner, sandikar_test::kFileGroup), 0);
  if (access.acl) {
    ASSERT_TRUE(set_attribute(path, kAccessAcl, *access.acl));
  } else {
    ASSERT_EQ(::removexattr(path.c_str(), kAccessAcl), 0);
  }
  ASSERT_EQ(::chmod(path.c_str(), access.bits), 0);
}

// Files of random bits and ACLs, each of which the saver may write but does
// not own, saved with their group kept (the saver is in it) or refused, the
// ACL carried or refused, with /proc or without: each replacement allows
// what replacement_access gives for those refusals, and the kernel grants
// nobody but the saver and the owner a request of it that it refused them
// on the target.
TEST_F(AtomicFileTeamFolderTest, ASaveLetsNobodyButTheSaverDoMoreWithTheFileThanBefore) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give files to other users and ask as them";
  namespace people = sandikar_test;
  ASSERT_EQ(::chmod(folder_.path().c_str(), 0777), 0);
  std::mt19937 random(20261218);
  constexpr int kTargetsOfEachKind = 25;
  std::vector<SavedTarget> saved;
  for (int kind = 0; kind < 8; ++kind) {
    const Refusals refused{.group = (kind & 1) != 0, .acl = (kind & 2) != 0};
    const bool without_proc = (kind & 4) != 0;
    const people::Person saver{people::kSaver, refused.group ? std::vector<gid_t>{people::kSaversGroup}
                                                             : std::vector{people::kSaversGroup, people::kFileGroup}};
    std::vector<fs::path> targets;
    for (int index = 0; index < kTargetsOfEachKind; ++index) {
      FileAccess access;
      do {
        access = people::random_access(random);
      } while ((people::granted_requests(access, people::kFileOwner, people::kFileGroup, saver) & (1U << W_OK)) == 0);
      const fs::path path = folder_.path() / ("t" + std::to_string(kind) + "_" + std::to_string(index) + ".json");
      make_file_of_the_owner(path, access);
      fs::path before = path;
      before += ".sebelum";
      ASSERT_EQ(::link(path.c_str(), before.c_str()), 0);
      saved.push_back({path, before, access_of(path), refused});
      targets.push_back(path);
    }
    const auto outcome = sandikar_test::run_in_child([&] {
      if (!become(saver)) {
        std::perror("cannot become the saver");
        return 2;
      }
      FileOperations operations = system_file_operations();
      if (refused.acl) operations.fsetxattr = failing_with(EINVAL);
      if (without_proc) operations.getxattr = failing_with(ENOENT);
      try {
        for (const fs::path& target : targets) write_file_atomically(target, "new", operations);
      } catch (const std::exception& error) {
        std::fputs(error.what(), stderr);
        return 1;
      }
      return 0;
    });
    ASSERT_EQ(outcome.exit_code, 0) << "kind " << kind << ": " << outcome.standard_error;
  }
  for (const SavedTarget& target : saved) {
    SCOPED_TRACE(target.path.filename());
    EXPECT_EQ(read_bytes(target.path), "new");
    struct stat info {};
    ASSERT_EQ(::stat(target.path.c_str(), &info), 0);
    EXPECT_EQ(info.st_gid, target.refused.group ? people::kSaversGroup : people::kFileGroup);
    EXPECT_EQ(access_of(target.path), replacement_access(target.access_before, target.refused));
  }
  for (const people::Person& person : people::other_people()) {
    const auto outcome = sandikar_test::run_in_child([&] {
      if (!become(person)) return 2;
      int gains = 0;
      for (const SavedTarget& target : saved) {
        if ((requests_granted(target.path) & ~requests_granted(target.before)) == 0) continue;
        std::fprintf(stderr, "%s: %s\n", target.path.filename().c_str(),
                     testing::PrintToString(target.access_before).c_str());
        ++gains;
      }
      return gains == 0 ? 0 : 1;
    });
    EXPECT_EQ(outcome.exit_code, 0) << "uid " << person.uid << " gains on:\n" << outcome.standard_error;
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
        InjectedFailure{"fchmod", EPERM,
                        [](FileOperations& o) {
                          o.fchmod = [](int, mode_t) {
                            errno = EPERM;
                            return -1;
                          };
                        }},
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
