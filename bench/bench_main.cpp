/*
 * Collects named benchmark groups, runs them and prints their timings. Static Registration objects
 * fill one map before main is entered, and main walks that map, so groups run in name order
 * whatever order they were linked or asked for. Names on the command line are all checked before
 * the first group starts.
 */
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench.hpp"

namespace sandikar_bench {
namespace {

// A function-local static is built on first use, so a Registration constructed in another file
// during static initialization finds a ready map.
std::map<std::string, std::function<void()>>& registry() {
  static std::map<std::string, std::function<void()>> benches;
  return benches;
}

}  // namespace

Registration::Registration(std::string name, std::function<void()> run) {
  // emplace keeps the first entry when a name is already taken, so a second group of the same name
  // would not run.
  registry().emplace(std::move(name), std::move(run));
}

double median_ms(int repeats, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < repeats; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    times.push_back(elapsed.count());
  }
  std::sort(times.begin(), times.end());
  // With 9 runs this is index 4, the true middle; with 10 it is index 5, the upper of the two
  // middle times. `repeats` must be at least 1, as an empty vector has no element to return.
  return times[times.size() / 2];
}

double peak_memory_mib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

void report(const std::string& what, double value, const std::string& unit) {
  std::printf("%-48s %10.1f %s\n", (what + ":").c_str(), value, unit.c_str());
  std::fflush(stdout);
}

void report_rate(const std::string& what, double ms, double bytes) {
  // 50,000,000 bytes in 250 ms is 50 / 0.25, printed as 200.0 MB/s.
  std::printf("%-48s %10.1f ms %8.1f MB/s\n", (what + ":").c_str(), ms, bytes / 1e6 / (ms / 1e3));
  std::fflush(stdout);
}

}  // namespace sandikar_bench

// sandikar_bench [GROUP...]: every group, or only the named ones.
int main(int argc, char** argv) {
  const auto& benches = sandikar_bench::registry();
  std::vector<std::string> groups(argv + 1, argv + argc);
  for (const std::string& group : groups) {
    if (benches.count(group) == 0) {
      std::fprintf(stderr, "unknown benchmark group: %s\ngroups:", group.c_str());
      for (const auto& [name, run] : benches) std::fprintf(stderr, " %s", name.c_str());
      std::fprintf(stderr, "\n");
      return 2;
    }
  }
  for (const auto& [name, run] : benches) {
    if (!groups.empty() && std::find(groups.begin(), groups.end(), name) == groups.end()) continue;
    std::printf("== %s\n", name.c_str());
    run();
  }
  return 0;
}
