// Reading the usage-state file, which start-up waits for under a lock: a
// hand-edited file of many keys up to the size cap, and a far larger one;
// and counting a start, which replaces the file safely (to the disk) under
// the lock shared with other copies of the program.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench.hpp"
#include "stakeholder_map/config/settings.hpp"

namespace {

void write_state(const std::filesystem::path& file, std::size_t bytes) {
  std::string text = "{";
  for (int i = 0; text.size() < bytes; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  std::ofstream(file, std::ios::binary) << text << "\"uses\": 7}";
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
  std::filesystem::remove_all(folder);
}};

}  // namespace
