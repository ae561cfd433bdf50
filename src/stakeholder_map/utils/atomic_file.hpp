#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string_view>

#include "stakeholder_map/utils/file_descriptor.hpp"

namespace stakeholder_map::utils {

// The system calls a safe save makes once its temporary file is open (fsync
// also serves the folder after the rename); tests replace one of them to
// make that step fail.
struct FileOperations {
  WriteCall write;
  SyncCall fsync;
  std::function<int(int)> close;
  std::function<int(int, const char*, int, const char*)> rename;  // as renameat
};

// The real system calls.
FileOperations system_file_operations();

// Replaces the content of `target` with `bytes` so that the target holds
// either its old content or the complete new one, never a part: the bytes go
// to a new file beside the target, named after it with a random part and
// ".tmp" (created exclusively, so never a file that was there before nor one
// reached through a link, and within the longest file name whatever the
// target's), are forced to the disk and then renamed over the target, and
// the folder is synced so that the rename itself survives a crash. Any
// failure before the rename removes that temporary file, and only it, and
// leaves the target untouched.
//
// A target that is a symbolic link is written to the file it points at (the
// link stays), an existing target keeps its permission bits, and a target
// without write permission is refused as it would be when written in place;
// so is one that is not a regular file (a folder, a FIFO, a device).
//
// Throws std::filesystem::filesystem_error carrying the failing call's errno.
void write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                           const FileOperations& operations = system_file_operations());

}  // namespace stakeholder_map::utils
