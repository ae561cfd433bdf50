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
// The new file is private from the call that creates it (owner read and
// write at most, and never more than the target's own bits); it gets the
// target's permission bits, or for a new target those open() gives after
// the umask, only once it is complete. Where the file system allows it the
// file has no name while it is written (O_TMPFILE) and is named only when
// complete, so that a save killed meanwhile leaves nothing behind.
// Otherwise, and for the moment between naming and renaming, it is named
// after the target with ".sandikar-", a random part and ".tmp" (created
// exclusively, so never a file that was there before nor one reached through
// a link, and within the longest file name whatever the target's), and the
// writer holds an flock on it. A completed save removes what killed saves of
// the same target left: regular files of that exact name form that this user
// owns and that no running save holds locked; nothing else. Any failure
// before the rename removes this save's own temporary file and leaves the
// target untouched.
//
// A target that is a symbolic link is written to the file it points at (the
// link stays), an existing target keeps its permission bits, and a target
// without write permission is refused as it would be when written in place;
// so is one that is not a regular file (a folder, a FIFO, a device).
//
// Throws std::filesystem::filesystem_error carrying the failing call's errno
// and naming `target` as given, never the temporary file, whose name means
// nothing to the user.
void write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                           const FileOperations& operations = system_file_operations());

}  // namespace stakeholder_map::utils
