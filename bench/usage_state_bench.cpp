// Reading the usage-state file, which start-up decides from: a hand-edited
// file of many keys up to the size cap, and a far larger one; counting a
// start, which replaces the file safely (to the disk) under the lock shared
// with other copies of the program; and how soon a count that waits for
// another copy's lock goes ahead once that copy lets go.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench.hpp"
#include "stakeholder_map/config/settings.hpp"

namespace {

void write_state(const std::filesystem::path& file, std::size_t bytes) {
  std::string text = "{";
  for (int i = 0; text.size() < bytes; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  std::ofstream(file, std::ios::binary) << text << "\"uses\": 7}";
}

// Another copy holds the lock while a start is counted; timed from the
// moment it lets go until the count is written.
double median_handover_ms(stakeholder_map::config::AppSettings& settings, const std::filesystem::path& lock_file) {
  std::vector<double> times;
  for (int run = 0; run < 9; ++run) {
    const int other_copy = ::open(lock_file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (other_copy < 0 || ::flock(other_copy, LOCK_EX) != 0) return -1;
    std::thread counting([&] { settings.record_use(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the change is waiting by now
    const auto released = std::chrono::steady_clock::now();
    ::close(other_copy);
    counting.join();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - released).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

const sandikar_bench::Registration registration{"usage_state", [] {
  std::string pattern = (std::filesystem::temp_directory_path() / "sandikar-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return;
  const std::filesystem::path folder = pattern;
  ::setenv("APPDATA", folder.c_str(), 1);
  stakeholder_map::config::AppSettings settings;
  const std::filesystem::path file = settings.usage_state_file();
  const std::pair<const char*, std::size_t> sizes[] = {{"60 KiB of keys", 60 * 1024}, {"1 MiB of keys", 1 << 20}};
  for (const auto& [label, bytes] : sizes) {
    write_state(file, bytes);
    const double ms = sandikar_bench::median_ms(9, [&] { settings.pending_count(); });
    sandikar_bench::report_rate(std::string("usage state read, ") + label, ms,
                                static_cast<double>(std::filesystem::file_size(file)));
  }
  std::filesystem::remove(file);
  sandikar_bench::report("usage state change (one counted start)",
                         sandikar_bench::median_ms(21, [&] { settings.record_use(); }), "ms");
  sandikar_bench::report("usage state change held up by another copy, from its release to the end",
                         median_handover_ms(settings, file.parent_path() / ".usage_ping.lock"), "ms");
  std::filesystem::remove_all(folder);
}};

}  // namespace
