#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "stakeholder_map/utils/replacement_access.hpp"

namespace stakeholder_map::utils {
// Shows the bits and the ACL's entries, for failing comparisons.
void PrintTo(const FileAccess& access, std::ostream* out);
}  // namespace stakeholder_map::utils

namespace sandikar_test {

using stakeholder_map::utils::FileAccess;

struct AclEntry {
  std::uint16_t tag;
  std::uint16_t permissions;
  std::uint32_t id;
};

// An ACL in the form the kernel keeps it in its extended attribute; the
// entries in the kernel's order (by tag, then id).
std::string acl_attribute(const std::vector<AclEntry>& entries);
std::vector<AclEntry> acl_entries(const std::string& attribute);

// The file's bits and access ACL as the kernel reports them.
FileAccess access_of(const std::filesystem::path& path);

// Someone who may use a file: a user id with the groups it is in, its own
// group first.
struct Person {
  uid_t uid;
  std::vector<gid_t> groups;
};

// Which of the seven requests for reading, writing and running (each a set
// of R_OK, W_OK and X_OK, as bit 1 << request) the kernel grants `person`
// for a file of `owner` and `group` that allows `access`, by the access
// check of acl(5).
unsigned granted_requests(const FileAccess& access, uid_t owner, gid_t group, const Person& person);

// The people of the tests of who may use a saved file: a file's owner and
// group, the saver and the saver's own group, and everyone else, who is in
// various groups.
constexpr uid_t kFileOwner = 3000;
constexpr gid_t kFileGroup = 3000;
constexpr uid_t kSaver = 2001;
constexpr gid_t kSaversGroup = 100;
std::vector<Person> other_people();  // neither the owner nor the saver

// A file's bits, with set-id and sticky bits, and half the time an ACL that
// names some of the saver, everyone else's uids and their groups, drawn from
// `random`.
FileAccess random_access(std::mt19937& random);

}  // namespace sandikar_test
