#include "stakeholder_map/utils/replacement_access.hpp"

#include <gtest/gtest.h>
#include <linux/posix_acl.h>

#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/access_lists.hpp"

namespace stakeholder_map::utils {
namespace {

using sandikar_test::acl_attribute;
using sandikar_test::AclEntry;

constexpr std::uint32_t kNoId = static_cast<std::uint32_t>(ACL_UNDEFINED_ID);

// A team file's ACL, whose classes all differ: the owning group may read and
// write, the named users together only write and run, the named groups
// together read and run, everyone else reads and runs. Its bits, owner rw,
// group the mask, other r-x, keep the set-group-id bit.
std::vector<AclEntry> team_entries(std::uint16_t owning, std::uint16_t other) {
  return {{ACL_USER_OBJ, 06, kNoId}, {ACL_USER, 07, 2002}, {ACL_USER, 03, 2003}, {ACL_GROUP_OBJ, owning, kNoId},
          {ACL_GROUP, 05, 4001},     {ACL_GROUP, 07, 4002}, {ACL_MASK, 07, kNoId}, {ACL_OTHER, other, kNoId}};
}
const FileAccess kTeamFile{02675, acl_attribute(team_entries(06, 05))};
const FileAccess kPlainFile{02675, std::nullopt};
// Every entry but other's counts within the mask, here read only.
const FileAccess kMaskedFile{0644, acl_attribute({{ACL_USER_OBJ, 06, kNoId},
                                                  {ACL_USER, 06, 2002},
                                                  {ACL_GROUP_OBJ, 06, kNoId},
                                                  {ACL_GROUP, 06, 4001},
                                                  {ACL_MASK, 04, kNoId},
                                                  {ACL_OTHER, 06, kNoId}})};

TEST(ReplacementAccessTest, LowersOnlyWhatTheRefusalsMakeWiderThanTheTarget) {
  struct Case {
    const char* name;
    FileAccess target;
    Refusals refused;
    FileAccess expected;
  };
  const Case cases[]{
      {"nothing_refused", kTeamFile, {}, kTeamFile},
      {"nothing_refused_without_acl", kPlainFile, {}, kPlainFile},
      {"acl_refused_without_acl", kPlainFile, {.acl = true}, kPlainFile},
      // owning ∧ users = -w-; other ∧ users ∧ groups = --x.
      {"acl_refused", kTeamFile, {.acl = true}, {02621, std::nullopt}},
      // owning r-- ∧ users r-- = r--, other rw- ∧ users ∧ groups = r--.
      {"acl_refused_within_the_mask", kMaskedFile, {.acl = true}, {0644, std::nullopt}},
      // Owning entry: owning ∧ other ∧ groups = r--; other: other ∧ owning = r--.
      {"group_refused", kTeamFile, {.group = true}, {02674, acl_attribute(team_entries(04, 04))}},
      // Group and other bits: owning rwx ∧ other r-x.
      {"group_refused_without_acl", kPlainFile, {.group = true}, {02655, std::nullopt}},
      {"group_refused_without_acl_and_acl_refused", kPlainFile, {.group = true, .acl = true}, {02655, std::nullopt}},
      // owning ∧ other ∧ users ∧ groups: rw- ∧ r-x ∧ -wx ∧ r-x.
      {"both_refused", kTeamFile, {.group = true, .acl = true}, {02600, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(replacement_access(c.target, c.refused), c.expected);
  }
}

std::string describe(const sandikar_test::Person& person) {
  std::ostringstream text;
  text << "uid " << person.uid << " in groups";
  for (const gid_t group : person.groups) text << ' ' << group;
  return text.str();
}

// For files of random bits and ACLs, whatever is refused, nobody but the
// saver and the file's owner may make a request of the replacement that
// the target refused them, by the kernel's access check. The saver owns the
// replacement, and its group is the saver's where the group is refused.
TEST(ReplacementAccessTest, NobodyButTheSaverGainsWhateverIsRefused) {
  using namespace sandikar_test;
  std::mt19937 random(20261218);
  const std::vector<Person> people = other_people();
  int gains = 0;
  for (int file = 0; file < 400 && gains < 10; ++file) {
    const FileAccess target = random_access(random);
    for (const Refusals refused : {Refusals{true, false}, Refusals{false, true}, Refusals{true, true}}) {
      const FileAccess replacement = replacement_access(target, refused);
      const gid_t group_after = refused.group ? kSaversGroup : kFileGroup;
      for (const Person& person : people) {
        const unsigned before = granted_requests(target, kFileOwner, kFileGroup, person);
        const unsigned after = granted_requests(replacement, kSaver, group_after, person);
        if ((after & ~before) == 0) continue;
        ++gains;
        ADD_FAILURE() << describe(person) << " gains with group refused " << refused.group << ", ACL refused "
                      << refused.acl << ": " << testing::PrintToString(target) << " became "
                      << testing::PrintToString(replacement);
      }
    }
  }
}

}  // namespace
}  // namespace stakeholder_map::utils
