#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace stakeholder_map::utils {

// Who may do what with a file: its permission bits, with the set-id and
// sticky bits, and its access ACL in the form the kernel keeps it in its
// extended attribute, or none.
struct FileAccess {
  mode_t bits = 0;
  std::optional<std::string> acl;
  bool operator==(const FileAccess&) const = default;
};

// What the system refused a file written to replace another.
struct Refusals {
  bool group = false;  // it has another group than the file it replaces
  bool acl = false;    // it cannot have that file's ACL
};

// What the replacement of a file that allowed `target` may allow, where
// the system refused it what `refused` says. Where nothing was refused it is
// the target's own. Otherwise only what must be lowered is: nobody but the
// saver, whatever their groups, may do more with the replacement than with
// the target (its owner aside, who could change its bits at will).
//
// The ACL's entries count within its mask: `owning` is what the owning group
// was granted, `users` and `groups` what every named user and every named
// group was (all where it names none), `other` what everyone else was;
// without an ACL `owning` is the group bits. Then:
// - ACL refused, group kept: no ACL, since a named user may be in the owning
//   group and now falls to it or to other, and a named group's member falls
//   to other: group bits owning ∧ users, other bits other ∧ users ∧ groups;
// - group refused, ACL carried: a member of the new group may before have
//   been other, in the owning group or in a named group, and the old group's
//   members fall to other: the owning-group entry owning ∧ other ∧ groups,
//   the other entry other ∧ owning; every named entry stays as it was;
// - group refused, no ACL: group and other bits owning ∧ other;
// - both refused: no ACL; group and other bits owning ∧ other ∧ users ∧
//   groups.
// The owner's bits and the set-id and sticky bits stay the target's.
FileAccess replacement_access(const FileAccess& target, Refusals refused);

}  // namespace stakeholder_map::utils
