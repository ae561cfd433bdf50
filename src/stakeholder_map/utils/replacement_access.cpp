#include "stakeholder_map/utils/replacement_access.hpp"

#include <endian.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace stakeholder_map::utils {
namespace {

constexpr mode_t kAllPermissions = 07;

// Calls `visit(entry)` for each entry of the ACL `acl`; where `acl` may be
// changed, what `visit` changes in an entry is written back.
template <class Bytes, class Visit>
void for_each_entry(Bytes& acl, Visit visit) {
  for (std::size_t at = sizeof(posix_acl_xattr_header); at + sizeof(posix_acl_xattr_entry) <= acl.size();
       at += sizeof(posix_acl_xattr_entry)) {
    posix_acl_xattr_entry entry{};
    std::memcpy(&entry, acl.data() + at, sizeof entry);
    visit(entry);
    if constexpr (!std::is_const_v<Bytes>) std::memcpy(acl.data() + at, &entry, sizeof entry);
  }
}

mode_t permissions_of(const posix_acl_xattr_entry& entry) { return le16toh(entry.e_perm) & kAllPermissions; }

// What each class of users of a file may do, as three bits.
struct Classes {
  mode_t owning;  // the owning group
  mode_t users;   // every named user
  mode_t groups;  // every named group
  mode_t other;
};

Classes classes_of(const FileAccess& file) {
  if (!file.acl) {
    return {(file.bits >> 3) & kAllPermissions, kAllPermissions, kAllPermissions, file.bits & kAllPermissions};
  }
  Classes classes{0, kAllPermissions, kAllPermissions, 0};
  mode_t mask = kAllPermissions;
  for_each_entry(*file.acl, [&](const posix_acl_xattr_entry& entry) {
    const mode_t permissions = permissions_of(entry);
    switch (le16toh(entry.e_tag)) {
      case ACL_GROUP_OBJ:
        classes.owning = permissions;
        break;
      case ACL_USER:
        classes.users &= permissions;
        break;
      case ACL_GROUP:
        classes.groups &= permissions;
        break;
      case ACL_MASK:
        mask = permissions;
        break;
      case ACL_OTHER:
        classes.other = permissions;
        break;
      default:
        break;
    }
  });
  return {classes.owning & mask, classes.users & mask, classes.groups & mask, classes.other};
}

mode_t with_class_bits(mode_t bits, mode_t group, mode_t other) {
  return (bits & ~(S_IRWXG | S_IRWXO)) | (group << 3) | other;
}

// The target's ACL and bits with the owning-group and other entries
// lowered to `owning` and `other`. The group bits stand for the mask, or
// for the owning group where the ACL has no mask, and follow it.
FileAccess with_lowered_entries(const FileAccess& target, mode_t owning, mode_t other) {
  std::string acl = *target.acl;
  std::optional<mode_t> mask;
  for_each_entry(acl, [&](posix_acl_xattr_entry& entry) {
    const auto tag = le16toh(entry.e_tag);
    if (tag == ACL_GROUP_OBJ) entry.e_perm = htole16(static_cast<std::uint16_t>(owning));
    if (tag == ACL_OTHER) entry.e_perm = htole16(static_cast<std::uint16_t>(other));
    if (tag == ACL_MASK) mask = permissions_of(entry);
  });
  return {with_class_bits(target.bits, mask.value_or(owning), other), std::move(acl)};
}

}  // namespace

FileAccess replacement_access(const FileAccess& target, Refusals refused) {
  const bool acl_carried = target.acl && !refused.acl;
  if (!refused.group && (acl_carried || !target.acl)) return target;
  const Classes classes = classes_of(target);
  if (acl_carried) {
    return with_lowered_entries(target, classes.owning & classes.other & classes.groups,
                                classes.other & classes.owning);
  }
  if (refused.group) {
    const mode_t both = classes.owning & classes.other & classes.users & classes.groups;
    return {with_class_bits(target.bits, both, both), std::nullopt};
  }
  return {with_class_bits(target.bits, classes.owning & classes.users, classes.other & classes.users & classes.groups),
          std::nullopt};
}

}  // namespace stakeholder_map::utils
