/*
 * Builds, reads and evaluates POSIX access control lists for tests of who may use a file. Entries
 * are turned into the bytes of the kernel's extended attribute and back, and a FileAccess comes
 * either from a real file or from a random generator. granted_requests then works out what a
 * person may do with it: it takes the ACL's entries, or makes equivalent ones from the bits, and
 * applies the kernel's order of classes. The random ACLs draw on ids that other_people also uses,
 * so their named entries can match the people tested.
 */
#include "support/access_lists.hpp"

#include <endian.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <span>

#include <gtest/gtest.h>

namespace stakeholder_map::utils {

// gtest finds this by argument-dependent lookup, so it has to stay in FileAccess's namespace. The
// number base is reset after each use because it sticks to the stream.
void PrintTo(const FileAccess& access, std::ostream* out) {
  *out << "bits " << std::oct << access.bits << std::dec << ", ACL";
  if (!access.acl) *out << " none";
  for (const sandikar_test::AclEntry& entry : sandikar_test::acl_entries(access.acl.value_or(""))) {
    *out << std::hex << std::showbase << " tag " << entry.tag << std::noshowbase << std::dec << " id "
         << static_cast<std::int32_t>(entry.id) << " permissions " << entry.permissions << ";";
  }
}

}  // namespace stakeholder_map::utils

namespace sandikar_test {

constexpr unsigned kRequests = 8;  // 1 to 7: each non-empty set of R_OK, W_OK, X_OK
// The id of entries that name nobody: owner, owning group, mask and other.
constexpr std::uint32_t kNoId = static_cast<std::uint32_t>(ACL_UNDEFINED_ID);

std::string acl_attribute(const std::vector<AclEntry>& entries) {
  std::string bytes;
  const auto append = [&bytes](auto little_endian) {
    bytes.append(reinterpret_cast<const char*>(&little_endian), sizeof little_endian);
  };
  // The version header takes 4 bytes and each entry 8, all little-endian, so three entries make 28
  // bytes.
  append(htole32(POSIX_ACL_XATTR_VERSION));
  for (const AclEntry& entry : entries) {
    append(htole16(entry.tag));
    append(htole16(entry.permissions));
    append(htole32(entry.id));
  }
  return bytes;
}

std::vector<AclEntry> acl_entries(const std::string& attribute) {
  std::vector<AclEntry> entries;
  // Starts after the header and stops before an incomplete entry; an empty attribute gives no
  // entries.
  for (std::size_t at = sizeof(posix_acl_xattr_header); at + sizeof(posix_acl_xattr_entry) <= attribute.size();
       at += sizeof(posix_acl_xattr_entry)) {
    posix_acl_xattr_entry entry{};
    // Copied rather than read in place, since the string's bytes need not be aligned for the
    // struct.
    std::memcpy(&entry, attribute.data() + at, sizeof entry);
    entries.push_back({le16toh(entry.e_tag), le16toh(entry.e_perm), le32toh(entry.e_id)});
  }
  return entries;
}

FileAccess access_of(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  // Drops the file type but keeps the set-id and sticky bits: 0102675 becomes 02675.
  FileAccess access{info.st_mode & 07777, std::nullopt};
  std::string acl(4096, '\0');
  const ssize_t size = ::getxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size());
  if (size >= 0) {
    // Without this cut the unused zero bytes would be read as further entries.
    acl.resize(static_cast<std::size_t>(size));
    access.acl = acl;
  } else {
    // ENODATA means that the file has no ACL. Any other error fails the test, though the result
    // still comes back without one.
    EXPECT_EQ(errno, ENODATA) << path;
  }
  return access;
}

namespace {

bool in_group(const Person& person, std::uint32_t group) {
  return std::find(person.groups.begin(), person.groups.end(), group) != person.groups.end();
}

// The requests that `permissions` (three bits) grant.
unsigned requests_within(unsigned permissions) {
  unsigned granted = 0;
  for (unsigned request = 1; request < kRequests; ++request) {
    // A request counts only if all its bits are allowed: for 05 (r-x) the requests 1, 4 and 5 fit,
    // which sets bits 1, 4 and 5 of the result.
    if ((request & permissions) == request) granted |= 1U << request;
  }
  return granted;
}

// The entries of a file without an ACL, as the kernel reads its bits.
std::vector<AclEntry> entries_of_bits(mode_t bits) {
  return {{ACL_USER_OBJ, static_cast<std::uint16_t>((bits >> 6) & 07), kNoId},
          {ACL_GROUP_OBJ, static_cast<std::uint16_t>((bits >> 3) & 07), kNoId},
          {ACL_OTHER, static_cast<std::uint16_t>(bits & 07), kNoId}};
}

}  // namespace

unsigned granted_requests(const FileAccess& access, uid_t owner, gid_t group, const Person& person) {
  const std::vector<AclEntry> entries = access.acl ? acl_entries(*access.acl) : entries_of_bits(access.bits);
  // The mask stands after the entries it limits, hence a pass of its own. Without a mask entry 07
  // withholds nothing.
  unsigned mask = 07;
  for (const AclEntry& entry : entries) {
    if (entry.tag == ACL_MASK) mask = entry.permissions;
  }
  // The first of these classes that matches decides: the owner, a named
  // user, the groups (any matching entry may grant a request), other.
  for (const AclEntry& entry : entries) {
    // The owner's entry ignores the mask. It comes before the named users in the kernel's order,
    // so an owner who is also named is judged here, and a match ends the check even if it grants
    // nothing.
    if (entry.tag == ACL_USER_OBJ && person.uid == owner) return requests_within(entry.permissions);
    if (entry.tag == ACL_USER && person.uid == entry.id) return requests_within(entry.permissions & mask);
  }
  // Stays empty while no group matches. A matching group that grants nothing gives 0 instead, and
  // that must not fall through to other.
  std::optional<unsigned> by_groups;
  for (const AclEntry& entry : entries) {
    const bool matches = (entry.tag == ACL_GROUP_OBJ && in_group(person, group)) ||
                         (entry.tag == ACL_GROUP && in_group(person, entry.id));
    // Joins granted requests, not permissions: one group with r and another with w allow reading
    // and writing separately, but not request 6, which asks for both at once.
    if (matches) by_groups = by_groups.value_or(0) | requests_within(entry.permissions & mask);
  }
  if (by_groups) return *by_groups;
  for (const AclEntry& entry : entries) {
    if (entry.tag == ACL_OTHER) return requests_within(entry.permissions);
  }
  return 0;
}

std::vector<Person> other_people() {
  constexpr gid_t kNoGroupOfTheFile = 65534;  // nogroup
  const std::vector<std::vector<gid_t>> group_sets{
      {kNoGroupOfTheFile},        {kFileGroup},           {kSaversGroup},          {4001},
      {kFileGroup, kSaversGroup}, {kSaversGroup, 4001, 4002}, {kFileGroup, 4002}, {kFileGroup + 1}};
  std::vector<Person> people;
  // Three users times eight group sets make 24 people. No random ACL names 2005, so that user is
  // judged by groups or other alone.
  for (const uid_t uid : {uid_t{2002}, uid_t{2003}, uid_t{2005}}) {
    for (const std::vector<gid_t>& groups : group_sets) people.push_back({uid, groups});
  }
  return people;
}

namespace {

// The users and groups an ACL may name, in the kernel's order of ids.
constexpr std::array<std::uint32_t, 4> kNameableUsers{kSaver, 2002, 2003, 2004};
constexpr std::array<std::uint32_t, 4> kNameableGroups{kSaversGroup, kFileGroup + 1, 4001, 4002};

// The engine's numbers are fixed by the standard for a given seed, while those of the library's
// distributions are not, so a failing case can be repeated elsewhere.
std::uint16_t random_permissions(std::mt19937& random) { return static_cast<std::uint16_t>(random() % 8); }

// Each of `ids` with a chance of one in two, with random permissions.
void add_some(std::vector<AclEntry>& entries, std::uint16_t tag, std::span<const std::uint32_t> ids,
              std::mt19937& random) {
  for (const std::uint32_t id : ids) {
    if (random() % 2 == 0) entries.push_back({tag, random_permissions(random), id});
  }
}

}  // namespace

FileAccess random_access(std::mt19937& random) {
  // Three random bits moved up to the set-user-id, set-group-id and sticky places, 01000 to 07000.
  const mode_t special = static_cast<mode_t>(random() % 8) << 9;
  if (random() % 2 == 0) return {special | static_cast<mode_t>(random() % 01000), std::nullopt};
  const std::uint16_t owner = random_permissions(random);
  const std::uint16_t mask = random_permissions(random);
  const std::uint16_t other = random_permissions(random);
  std::vector<AclEntry> entries{{ACL_USER_OBJ, owner, kNoId}};
  add_some(entries, ACL_USER, kNameableUsers, random);
  entries.push_back({ACL_GROUP_OBJ, random_permissions(random), kNoId});
  add_some(entries, ACL_GROUP, kNameableGroups, random);
  // Always present, because an ACL with named users or groups needs a mask.
  entries.push_back({ACL_MASK, mask, kNoId});
  entries.push_back({ACL_OTHER, other, kNoId});
  // With an ACL the group bits show the mask, not the owning group's entry: owner 6, mask 5 and
  // other 4 give 0654.
  return {special | static_cast<mode_t>(owner << 6 | mask << 3 | other), acl_attribute(entries)};
}

}  // namespace sandikar_test
