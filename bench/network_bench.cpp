// The network clients against the tests' loopback HTTP server: the time of
// one release check and the throughput of the release download.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <future>

#include "bench.hpp"
#include "stakeholder_map/config/constants.hpp"
#include "stakeholder_map/infrastructure/updates/release_download.hpp"
#include "stakeholder_map/infrastructure/updates/update_checker.hpp"
#include "support/http_test_server.hpp"

namespace {

namespace updates = stakeholder_map::infrastructure::updates;
using sandikar_test::HttpTestServer;
using sandikar_test::TestResponse;

constexpr int kRepeats = 21;
constexpr int kDownloadRepeats = 5;
// Must stay in step with the 100 MB in the report labels.
constexpr std::uint64_t kDownloadBytes = 100'000'000;

// Offers version 1.2.0 to a program at 1.0.0, so each check has to find an update. One miss turns
// `available` false for good; the && then skips the remaining checks, and the abort after the
// timing discards the run.
void bench_release_check(HttpTestServer& server) {
  server.route("/update.json", TestResponse::ok(R"({"version": "1.2.0", "url": "https://unduh.example/Sandikar.zip",)"
                                                R"( "notes": "Perbaikan kecil", "published": "2026-10-14"})"));
  const std::string url = server.url("/update.json");
  bool available = true;
  sandikar_bench::report("release check against the local server (median)", sandikar_bench::median_ms(kRepeats, [&] {
                           available = available && updates::check_for_update(url, "1.0.0").available();
                         }),
                         "ms");
  if (!available) std::abort();
}

// One whole download, from the request to the file under its name.
void download_once(const std::string& url, const std::filesystem::path& folder) {
  // The callbacks hold references to this promise, so it is declared outside the block that ends
  // the job's life. A promise accepts one value and throws on a second, so a job may report either
  // saved or failed, and just once.
  std::promise<bool> saved;
  {
    const updates::ReleaseDownload job(url, "1.2.0", folder,
                                       {.on_progress = {},
                                        .on_saved = [&](const std::filesystem::path&) { saved.set_value(true); },
                                        .on_failed = [&](const std::string&) { saved.set_value(false); }});
    // Blocks until one of the two callbacks has run. A failed download aborts the program, so its
    // time cannot enter the median.
    if (!saved.get_future().get()) std::abort();
  }
  // Clears the way for the next run, so that it does not find the finished file. The name has to
  // match the version handed to the job, and the removal is part of the measured time.
  std::filesystem::remove(folder / "Sandikar-1.2.0.zip");
}

void bench_download(HttpTestServer& server) {
  TestResponse package;
  package.filler_size = kDownloadBytes;
  server.route("/Sandikar-1.2.0.zip", package);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("sandikar_network_bench_" + std::to_string(::getpid()));
  // Made once before the timing, so creating the folder does not count towards the first download.
  std::filesystem::create_directories(folder);
  const double ms = sandikar_bench::median_ms(kDownloadRepeats, [&] { download_once(server.url("/Sandikar-1.2.0.zip"), folder); });
  sandikar_bench::report("download 100 MB from the local server (median)", ms, "ms");
  // The same median as a rate: 100 MB in 500 ms gives 200.0 MB/s.
  sandikar_bench::report("download 100 MB from the local server (median)", kDownloadBytes / 1e6 / (ms / 1000), "MB/s");
  std::filesystem::remove_all(folder);
}

const sandikar_bench::Registration registration{"network", [] {
  // Done before any request, so that proxy settings of the user's environment cannot steer the
  // loopback traffic elsewhere.
  sandikar_test::clear_proxy_environment();
  // Lives until the end of the lambda and so outlasts both measurements, which use its routes.
  HttpTestServer server;
  bench_release_check(server);
  bench_download(server);
}};

}  // namespace
