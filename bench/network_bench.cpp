// The network clients against the tests' loopback HTTP server: one release
// check, and later the release download's throughput.

#include <cstdlib>

#include "bench.hpp"
#include "stakeholder_map/config/constants.hpp"
#include "stakeholder_map/infrastructure/updates/update_checker.hpp"
#include "support/http_test_server.hpp"

namespace {

namespace updates = stakeholder_map::infrastructure::updates;
using sandikar_test::HttpTestServer;
using sandikar_test::TestResponse;

constexpr int kRepeats = 21;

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

const sandikar_bench::Registration registration{"network", [] {
  sandikar_test::clear_proxy_environment();
  HttpTestServer server;
  bench_release_check(server);
}};

}  // namespace
