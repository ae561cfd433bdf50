/*
 * Checks the usage report at two levels: the exact JSON text of its body, and the HTTP POST that
 * carries it. The body tests compare whole strings, so member order, spacing and escapes are all
 * fixed. The sending tests each get their own local server, give a path an answer, call the sender
 * with that address, then look at the returned bool and, in some, at what the server recorded. A
 * failed delivery gives false, while an address of the wrong kind throws.
 */
#include "stakeholder_map/infrastructure/usage_stats.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "stakeholder_map/config/constants.hpp"
#include "support/http_test_server.hpp"

namespace {

using namespace std::chrono_literals;
using stakeholder_map::infrastructure::report_activity;
using stakeholder_map::infrastructure::usage_report_body;
using sandikar_test::HttpTestServer;
using sandikar_test::TestResponse;

const std::string kDeviceId = "SK-0A1B-2C3D-4E5F-6789-ABCD-EF01-2345-6789";

TEST(UsageReportBody, IsOneAsciiLineWithItsMembersInOrder) {
  EXPECT_EQ(usage_report_body("1.0.0", "active", "", 3),
            R"({"event": "active", "version": "1.0.0", "platform": "linux", "count": 3})");
  EXPECT_EQ(usage_report_body("1.0.0", "first_run", kDeviceId, 1),
            R"({"event": "first_run", "version": "1.0.0", "platform": "linux", "count": 1, "id": ")" + kDeviceId +
                R"("})");
  // 74 and 129 bytes where the platform is "windows".
  EXPECT_EQ(usage_report_body("1.0.0", "active", "", 3).size(), 72u);
  // The longer event name makes 72 into 75, and the id member adds 52: 8 for its comma, name and
  // spaces, 44 for the quoted 42-character id.
  EXPECT_EQ(usage_report_body("1.0.0", "first_run", kDeviceId, 1).size(), 127u);
  // The version passed in holds a real é, but the raw string expects the six characters of its
  // escape, which keeps the body ASCII.
  EXPECT_EQ(usage_report_body("1.0.0-\u00e9", "a\"b", "", 1),
            R"({"event": "a\"b", "version": "1.0.0-\u00e9", "platform": "linux", "count": 1})");
}

// The smallest 64-bit value must become 1 as well, and the largest must keep all its 19 digits.
TEST(UsageReportBody, CountsBelowOneAreSentAsOne) {
  const struct {
    std::int64_t given;
    const char* sent;
  } cases[] = {{0, "1"}, {-7, "1"}, {INT64_MIN, "1"}, {5, "5"}, {INT64_MAX, "9223372036854775807"}};
  for (const auto& c : cases) {
    EXPECT_EQ(usage_report_body("1.0.0", "active", "", c.given),
              std::string(R"({"event": "active", "version": "1.0.0", "platform": "linux", "count": )") + c.sent + "}");
  }
}

class UsageReport : public ::testing::Test {
 protected:
  // A proxy set on the machine could otherwise take the requests meant for the local server.
  void SetUp() override { sandikar_test::clear_proxy_environment(); }
  HttpTestServer server;
};

TEST_F(UsageReport, PostsTheReportWithItsTwoHeaders) {
  server.route("/counter.php", TestResponse::with_status(204, "No Content"));
  EXPECT_TRUE(report_activity(server.url("/counter.php"), "1.0.0", "first_run", kDeviceId, 2));
  const auto requests = server.requests();
  // Stops the test here if the count is wrong, since the lines below index the first request.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/counter.php");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  EXPECT_EQ(requests[0].header("User-Agent"), "Sandikar-Usage-Reporter");
  EXPECT_EQ(requests[0].body, usage_report_body("1.0.0", "first_run", kDeviceId, 2));
}

// The cases sit on both edges of the range: 199 and 300 fail, 200 and 299 succeed.
TEST_F(UsageReport, OnlyA2xxStatusIsSuccess) {
  const struct {
    int status;
    bool success;
  } cases[] = {{200, true}, {201, true}, {204, true}, {299, true}, {300, false},
               {304, false}, {404, false}, {500, false}, {199, false}};
  for (const auto& c : cases) {
    server.route("/counter.php", TestResponse::with_status(c.status, "Status"));
    EXPECT_EQ(report_activity(server.url("/counter.php"), "1.0.0"), c.success) << c.status;
  }
}

// The answer's body is never read: a long one does not delay the result.
// The body stalls, and its wait would last minutes, far beyond the bound.
TEST_F(UsageReport, ALongAnswerBodyIsNotWaitedFor) {
  server.route("/counter.php", TestResponse::stalled_after(5, 10));
  const auto started = std::chrono::steady_clock::now();
  // The limit of 3 minutes lies above the 1 minute bound, so a call that waited for the body until
  // its limit would still fail the test.
  EXPECT_TRUE(report_activity(server.url("/counter.php"), "1.0.0", "active", "", 1, 3min));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1min);
}

TEST_F(UsageReport, NetworkFailuresGiveFalse) {
  TestResponse silent;
  // With no status line ever sent, the 300 ms limit is what ends the call.
  silent.stall_before_head = true;
  server.route("/silent", silent);
  EXPECT_FALSE(report_activity(server.url("/silent"), "1.0.0", "active", "", 1, 300ms));
  EXPECT_FALSE(report_activity(std::string(stakeholder_map::config::USAGE_URL), "1.0.0"));  // nothing listens
  server.route("/moved", TestResponse::redirect("file:///etc/passwd"));
  EXPECT_FALSE(report_activity(server.url("/moved"), "1.0.0"));
}

TEST_F(UsageReport, AnEmptyAddressSendsNothing) {
  EXPECT_FALSE(report_activity("", "1.0.0"));
  EXPECT_EQ(server.connections(), 0);
}

// Unlike the empty address, which quietly gives false, a non-empty one without an HTTP scheme
// throws, even a bare file name.
TEST_F(UsageReport, AnAddressThatIsNotHttpIsTheCallersMistake) {
  for (const char* url : {"file:///tmp/x", "counter.php", "ftp://127.0.0.1/counter.php"}) {
    EXPECT_THROW(report_activity(url, "1.0.0"), std::invalid_argument) << url;
  }
}

}  // namespace
