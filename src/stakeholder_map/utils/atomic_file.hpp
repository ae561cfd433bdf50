#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string_view>

#include "stakeholder_map/utils/file_descriptor.hpp"

namespace stakeholder_map::utils {

// The system calls of a safe save that tests replace, to make one step fail
// or to look at the temporary file at that step (fsync also serves the
// folder after the rename).
struct FileOperations {
  std::function<int(int, const char*, int, mode_t)> open;  // as openat; creates the temporary file
  std::function<int(int)> dup;                             // keeps the temporary file's lock
  WriteCall write;
  std::function<int(int, mode_t)> fchmod;  // gives the temporary file the target's bits
  // Read the target's access ACL: through its /proc entry, else by its path.
  std::function<ssize_t(const char*, const char*, void*, size_t)> getxattr;
  std::function<ssize_t(const char*, const char*, void*, size_t)> lgetxattr;
  std::function<int(int, const char*, const void*, size_t, int)> fsetxattr;  // gives the temporary file that ACL
  SyncCall fsync;
  std::function<int(int)> close;
  std::function<int(int, const char*, int, const char*)> rename;  // as renameat
};

// The real system calls.
FileOperations system_file_operations();

// Replaces the content of `target` with `bytes` so that the target holds
// either its old content or the complete new one, never a part: the bytes go
// to a new file beside the target, are forced to the disk and then renamed
// over the target, and the folder is synced so that the rename itself
// survives a crash.
//
// For an existing target the new file is private from the call that
// creates it (owner read and write at most, and never more than the
// target's own bits). Only once it is complete does it get the target's
// group, its owner where the saver may give it (root may; where the system
// refuses either, the saver's own stay, as on any file the saver creates),
// its access ACL, or none where it had none, and its permission bits, each
// changed only where it differs; on a file system without ACLs only the
// rest. Where the group or the ACL is refused (a group the saver is not in,
// an id this user namespace does not map), the file allows what
// replacement_access lowers the target's access to, so that nobody but the
// saver gains. An ACL that cannot be read fails the save. A new target gets
// just what open() gives any new file in its folder (the umask, or the
// folder's default ACL), and nothing is changed afterwards, so that a file
// system that refuses mode changes takes it too; while written it is open
// to no more than the finished file.
//
// Where the file system allows it the file has no name while it is written
// (O_TMPFILE) and is named only when complete, so that a save killed
// meanwhile leaves nothing behind. Otherwise, and for the moment between
// naming and renaming, it is named after the target with ".sandikar-", a
// random part and ".tmp" (created exclusively, so never a file that was
// there before nor one reached through a link, and within the longest file
// name whatever the target's), and the writer holds an flock on it. A
// completed save removes what killed saves of the same target left: regular
// files of that exact name form that this user owns and that no running save
// holds locked; nothing else. Any failure before the rename removes this
// save's own temporary file and leaves the target untouched.
//
// A target that is a symbolic link is written to the file it points at (the
// link stays), and a target without write permission is refused as it would
// be when written in place; so is one that is not a regular file (a folder,
// a FIFO, a device).
//
// Throws std::filesystem::filesystem_error carrying the failing call's errno
// and naming `target` as given, never the temporary file, whose name means
// nothing to the user.
void write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                           const FileOperations& operations = system_file_operations());

}  // namespace stakeholder_map::utils
