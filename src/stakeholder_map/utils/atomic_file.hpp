#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string_view>

namespace stakeholder_map::utils {

// The system calls a safe save makes once its temporary file is open (fsync
// also serves the folder after the rename); tests replace one of them to
// make that step fail.
struct FileOperations {
  std::function<ssize_t(int, const void*, size_t)> write;
  std::function<int(int)> fsync;
  std::function<int(int)> close;
  std::function<int(const char*, const char*)> rename;
};

// The real system calls.
FileOperations system_file_operations();

// Replaces the content of `target` with `bytes` so that the target holds
// either its old content or the complete new one, never a part: the bytes go
// to "<target>.tmp" (created afresh, never through a link), are forced to the
// disk and then renamed over the target, and the folder is synced so that
// the rename itself survives a crash. Any failure before the rename removes
// the temporary file and leaves the target untouched.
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
