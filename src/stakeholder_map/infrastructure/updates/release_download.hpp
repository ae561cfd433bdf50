#pragma once

// The release download: fetches the package that a release record names
// into the user's download folder on a worker thread. The package is never
// opened or run.
//
// The file name comes from the address but is cleaned first, since the
// address comes from the network: only a plain name inside the folder is
// ever written (never a path, a hidden start-up file or a link's target).
// The body goes into "<name>.part", created new (never an existing file, never
// through a link), and gets its name only when the whole body has arrived and
// is on the disk; a name already taken gets " (1)", " (2)" ... before its
// extension. A failed or cancelled download deletes its own ".part" file and
// nothing else.

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "stakeholder_map/infrastructure/worker_thread.hpp"
#include "stakeholder_map/utils/file_descriptor.hpp"

namespace stakeholder_map::infrastructure::updates {

inline constexpr std::chrono::milliseconds DOWNLOAD_TIMEOUT{30000};
// Far above any release package; a server that sends more is refused.
inline constexpr std::uint64_t DOWNLOAD_SIZE_CEILING = std::uint64_t{1} << 30;
// Room is left below the file system's 255 bytes for " (n)" and ".part".
inline constexpr std::size_t MAX_FILE_NAME_BYTES = 200;
inline constexpr std::string_view PART_SUFFIX = ".part";

// "Downloads" in the home folder when that is a directory, else the home
// folder itself. Creates nothing; throws std::filesystem::filesystem_error
// when there is no home folder at all.
std::filesystem::path download_folder();

// The package's file name: the last segment of the address's path (no query,
// fragment or ";" parameters; percent escapes kept as they are), without
// leading dots, separators, NUL or control characters, at most
// MAX_FILE_NAME_BYTES long. A name that ends up empty becomes
// "Sandikar-<version>.zip", cleaned the same way.
std::string download_file_name(std::string_view url, std::string_view version);

// `name` with " (n)" before its last extension; n = 0 gives `name` itself.
std::string numbered_file_name(std::string_view name, int n);

// The whole part of received × 100 ÷ total, at most 100; total must not be 0.
int download_percent(std::uint64_t received, std::uint64_t total);

// What a download tells its owner. Every callback runs on the download's own
// worker thread, never on the Tcl thread: post from there to show anything.
// Exactly one of on_saved and on_failed is called, last.
struct DownloadCallbacks {
  // After every block of at most 65536 bytes when the size was announced
  // (Content-Length not 0): bytes received so far and the announced size.
  std::function<void(std::uint64_t received, std::uint64_t total)> on_progress;
  // The whole package is saved, under this path.
  std::function<void(const std::filesystem::path& saved)> on_saved;
  // The download failed or was cancelled; the text says why, in the words of
  // the HTTP client or the file system. Nothing is left behind.
  std::function<void(const std::string& error)> on_failed;
};

struct DownloadOptions {
  std::chrono::milliseconds timeout = DOWNLOAD_TIMEOUT;  // per wait, not for the whole download
  std::uint64_t size_ceiling = DOWNLOAD_SIZE_CEILING;
  // Forces the package, then its folder, to the disk before it counts as
  // saved; tests replace it to make that step fail.
  utils::SyncCall fsync = ::fsync;
};

// One download, running from construction on the thread "update-download".
// Destroying it cancels the download and waits for the thread (on_failed
// runs then, on that thread); keep it as long as the download should go on,
// e.g. beyond the window that started it.
class ReleaseDownload {
 public:
  ReleaseDownload(std::string url, std::string version, std::filesystem::path folder, DownloadCallbacks callbacks,
                  DownloadOptions options = {});

  void cancel() noexcept { worker_.cancel(); }
  bool finished() const noexcept { return worker_.finished(); }

 private:
  WorkerThread worker_;
};

}  // namespace stakeholder_map::infrastructure::updates
