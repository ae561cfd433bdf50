/*
 * Tests the update check from the version text up to the finished result. Versions are split into
 * number parts and compared, a JSON record is read into an UpdateInfo, and the complete check
 * fetches such a record from a local server and compares it with the current version. The reader
 * reports bad input by throwing HttpError, while the complete check turns failures into a result
 * with a description. The fixture's tests also look at the captured log, because a check writes
 * one line about its outcome.
 */
#include "stakeholder_map/infrastructure/updates/update_checker.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

#include "stakeholder_map/config/constants.hpp"
#include "support/http_test_server.hpp"
#include "support/log_capture.hpp"

namespace {

using namespace std::chrono_literals;
using stakeholder_map::application::UpdateInfo;
using stakeholder_map::infrastructure::HttpError;
namespace updates = stakeholder_map::infrastructure::updates;
using sandikar_test::HttpTestServer;
using sandikar_test::TestResponse;
using Parts = std::vector<updates::VersionPart>;

// The fields in one line, for readable failures.
std::string fields(const UpdateInfo& info) {
  // The separator keeps neighbouring fields apart, so a text that slipped into the wrong field
  // shows up as a difference.
  return info.version() + "|" + info.download_url() + "|" + info.notes() + "|" + info.published() + "|" +
         (info.mandatory() ? "mandatory" : "optional");
}

// A piece without leading digits counts as 0, which keeps the later parts in their places: "1..3"
// gives 1, 0, 3. Spaces around the whole text are trimmed, Unicode ones included, before any
// leading v is removed. In "v 1.2" the space comes after the v, so the first piece is " 1" and
// yields 0.
TEST(ParseVersion, TakesTheLeadingDigitsOfEveryPieceBetweenDots) {
  const struct {
    const char* text;
    Parts expected;
  } cases[] = {
      {"v1.2.10", {1, 2, 10}}, {"1.0.0", {1, 0, 0}},   {"1.2.0-beta", {1, 2, 0}}, {"2.0rc1", {2, 0}},
      {"vV3", {3}},            {"1..3", {1, 0, 3}},    {"1.2.", {1, 2, 0}},       {"1a2", {1}},
      {"v 1.2", {0, 2}},       {"beta", {0}},          {"", {0}},                 {" \t ", {0}},
      {"  v007.08 ", {7, 8}},  {"\u00a01.5\u3000", {1, 5}},
  };
  for (const auto& c : cases) EXPECT_EQ(updates::parse_version(c.text), c.expected) << '"' << c.text << '"';
}

// Thirty digits exceed a 64-bit integer, so a part must hold its digits as such. Leading zeros are
// dropped, which makes equal numbers equal in this form too.
TEST(ParseVersion, KeepsNumbersOfAnyLengthAtTheirValue) {
  const std::string huge = "123456789012345678901234567890";
  EXPECT_EQ(updates::parse_version("1." + huge).back().digits(), huge);
  EXPECT_EQ(updates::parse_version("000" + huge).front().digits(), huge);
}

TEST(IsNewer, ComparesVersionNumbersPartByPart) {
  const struct {
    const char* remote;
    const char* current;
    bool newer;
  } cases[] = {
      {"1.2.0", "1.2", true},       {"1.2", "1.2.0", false},     {"1.0.0", "1.0.0", false},
      {"1.10", "1.9", true},        {"1.02", "1.2", false},      {"v1.0.0", "1.0.0", false},
      {"1.0.0-beta", "1.0.0", false}, {"1.0", "1.0.0", false},   {"1.0.0.1", "1.0.0", true},
      {"2", "1.0.0", true},         {"null", "1.0.0", false},    {"[1]", "0", false},
      {"1.99999999999999999999999", "1.18446744073709551616", true},
      {"1.18446744073709551616", "1.99999999999999999999999", false},
  };
  for (const auto& c : cases) EXPECT_EQ(updates::is_newer(c.remote, c.current), c.newer) << c.remote << " vs " << c.current;
}

// Each text field has a first member and, except for the version, a second one that is consulted
// when the first is missing or empty-like: null, false, 0, "", [] or {}. A blank string is not
// empty-like, since trimming comes after the choice. The version has no such fallback, so its null
// becomes the text "null", which later compares as 0.
TEST(ReleaseRecord, FillsTheFieldsByTheirMembersAndFallbacks) {
  const struct {
    const char* body;
    UpdateInfo expected;
  } cases[] = {
      {R"({"version": " 1.2.0 ", "url": "https://x/p.zip", "notes": " Baru\n", "published": "2026-10-14",
           "mandatory": false})",
       UpdateInfo("1.2.0", "https://x/p.zip", "Baru", "2026-10-14", false)},
      {R"({"version": "2", "download_url": "https://x/d.zip", "changelog": "c", "date": "d"})",
       UpdateInfo("2", "https://x/d.zip", "c", "d", false)},
      // A blank first member is used (and trims to nothing); the second is not consulted.
      {R"({"url": "   ", "download_url": "https://x/d.zip"})", UpdateInfo("", "", "", "", false)},
      // Empty-like first members fall back.
      {R"({"url": null, "download_url": "a", "notes": "", "changelog": "b", "published": 0, "date": "c"})",
       UpdateInfo("", "a", "b", "c", false)},
      {R"({"url": [], "download_url": {}, "notes": false})", UpdateInfo("", "", "", "", false)},
      // Numbers as their decimal text; other values as text that never starts with a digit.
      {R"({"version": 2})", UpdateInfo("2", "", "", "", false)},
      {R"({"version": 1.5, "url": 7})", UpdateInfo("1.5", "7", "", "", false)},
      {R"({"version": null})", UpdateInfo("null", "", "", "", false)},
      {R"({"version": [1, 2]})", UpdateInfo("[1,2]", "", "", "", false)},
      {R"({"version": ""})", UpdateInfo("", "", "", "", false)},
      // Truth of "mandatory": any value that is not empty-like.
      {R"({"mandatory": "false"})", UpdateInfo("", "", "", "", true)},
      {R"({"mandatory": 1})", UpdateInfo("", "", "", "", true)},
      {R"({"mandatory": 0.0})", UpdateInfo("", "", "", "", false)},
      {R"({"mandatory": [0]})", UpdateInfo("", "", "", "", true)},
      {R"({})", UpdateInfo("", "", "", "", false)},
      // Unknown members are ignored; of two equal keys the last counts.
      {R"({"extra": {"a": 1}, "version": "1", "version": "3"})", UpdateInfo("3", "", "", "", false)},
      {"{\"notes\": \"Perbaikan \\u00e9 \xf0\x9f\x98\x80\"}", UpdateInfo("", "", "Perbaikan \u00e9 \U0001F600", "", false)},
  };
  for (const auto& c : cases) EXPECT_EQ(fields(updates::read_release_record(c.body)), fields(c.expected)) << c.body;
}

TEST(ReleaseRecord, RefusesWhatIsNotOneJsonObjectInStrictUtf8) {
  // These bodies are valid JSON but not an object, and they get the fixed message about the
  // format.
  const char* const not_objects[] = {"[]", "[{\"version\": \"9\"}]", "\"9.0\"", "9", "null"};
  for (const char* body : not_objects) {
    try {
      updates::read_release_record(body);
      // Reached only if the reader accepted the body; a refusal leaves the try block before this
      // line.
      ADD_FAILURE() << body;
    } catch (const HttpError& error) {
      EXPECT_STREQ(error.what(), "Format update.json tidak dikenali.") << body;
    }
  }
  // These bodies fail in the parser itself. The last one places its 100000 open brackets inside an
  // object, so a look at the outermost value is not enough to refuse it; the depth has to be
  // limited during parsing.
  const std::string not_json[] = {
      "",
      "\xEF\xBB\xBF{\"version\": \"9\"}",      // byte-order mark
      "{\"version\": \"9\xff\"}",               // invalid UTF-8 in a string
      "{\"version\": \"\\ud800\"}",             // lone surrogate
      "{\"version\": \"9\",}",                  // trailing comma
      "{\"version\": \"9\"} x",
      "/* c */ {\"version\": \"9\"}",
      "{\"version\": \"9\", \"size\": 1e400}",  // beyond a double
      "{\"version\": NaN}",
      std::string(100, '[') + std::string(100, ']'),  // nested deeper than any record
      "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
  };
  for (const std::string& body : not_json) {
    try {
      updates::read_release_record(body);
      ADD_FAILURE() << body.substr(0, 40);
    } catch (const HttpError& error) {
      EXPECT_NE(std::string(error.what()), "") << body.substr(0, 40);
      // A syntax error must carry its own description and not the message for a wrong top-level
      // type, so that the two causes can be told apart.
      EXPECT_NE(std::string(error.what()), "Format update.json tidak dikenali.") << body.substr(0, 40);
    }
  }
}

class ReleaseCheck : public ::testing::Test {
 protected:
  // The requests must reach the local server directly, whatever proxy the environment names.
  void SetUp() override { sandikar_test::clear_proxy_environment(); }

  // Serves the response and runs a check against it as version 1.0.0, so the records in the tests
  // below are newer or not in relation to that.
  stakeholder_map::application::UpdateCheckResult check(const TestResponse& response,
                                                        std::chrono::milliseconds timeout = 20s) {
    server.route("/update.json", response);
    return updates::check_for_update(server.url("/update.json"), "1.0.0", timeout);
  }

  HttpTestServer server;
};

TEST_F(ReleaseCheck, ANewerRecordIsOfferedWithItsFields) {
  // Must exist before the check runs, as it collects the messages written during its lifetime.
  sandikar_test::LogCapture log;
  const auto result = check(TestResponse::ok(
      R"({"version": "1.2.0", "url": "https://unduh.example/Sandikar-1.2.0.zip", "notes": "Fitur baru",)"
      R"( "published": "2026-10-14", "mandatory": false})"));
  EXPECT_EQ(result, stakeholder_map::application::UpdateCheckResult::newer_release(
                        "1.0.0", UpdateInfo("1.2.0", "https://unduh.example/Sandikar-1.2.0.zip", "Fitur baru",
                                            "2026-10-14", false)));
  EXPECT_EQ(log.messages(), std::vector<std::string>{"Pembaruan tersedia: v1.2.0 (saat ini v1.0.0)"});
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].header("User-Agent"), "Sandikar-UpdateChecker");
  // No compressed encoding is offered, so a server has no reason to send the record in any form
  // but plain JSON.
  EXPECT_EQ(requests[0].header("Accept-Encoding"), std::nullopt);
}

// A version comes from the server, and a line break in it could forge a log line of its own. Each
// byte outside printable ASCII becomes one question mark, so the two-byte beta gives two. The
// logged text ends at 80 characters: "2." and 78 of the 3000 nines.
TEST_F(ReleaseCheck, TheVersionIsLoggedOnlyAsPrintableTextOfBoundedLength) {
  const struct {
    std::string version;
    std::string logged;
  } cases[] = {
      {"2.0\n2026-10-14 [ERROR] palsu", "2.0?2026-10-14 [ERROR] palsu"},
      {"2.0\r\u001b[2J", "2.0??[2J"},
      {"2.0-\u03b2", "2.0-??"},
      {"2." + std::string(3000, '9'), "2." + std::string(78, '9')},
  };
  for (const auto& c : cases) {
    sandikar_test::LogCapture log;
    // Building the body with the JSON library escapes the control characters, so they arrive as
    // part of the value and do not make the record invalid.
    const auto result = check(TestResponse::ok(nlohmann::json{{"version", c.version}}.dump()));
    // All four versions start with 2 and so beat 1.0.0; without an offered release there would be
    // no info to look at below.
    ASSERT_TRUE(result.available()) << c.version;
    EXPECT_EQ(result.info()->version(), c.version);  // the window still gets it whole
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Pembaruan tersedia: v" + c.logged + " (saat ini v1.0.0)"});
  }
}

// A record without a version, or with a blank or null one, compares as 0 and ends up here like an
// old release, not as a failure. The expected result is built from the current version alone, so
// nothing of the record, such as its url, may remain in it.
TEST_F(ReleaseCheck, NoNewerReleaseDropsTheRecord) {
  const char* const bodies[] = {R"({"version": "1.0.0", "url": "u"})", R"({"version": "1.0"})", R"({"url": "u"})",
                                R"({"version": "   "})", R"({"version": null})", R"({"version": "0.9.9"})"};
  for (const char* body : bodies) {
    sandikar_test::LogCapture log;
    EXPECT_EQ(check(TestResponse::ok(body)), stakeholder_map::application::UpdateCheckResult::up_to_date("1.0.0"))
        << body;
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Aplikasi sudah versi terbaru (v1.0.0)."});
  }
}

TEST_F(ReleaseCheck, FollowsHttpRedirects) {
  server.route("/rilis/terbaru.json", TestResponse::ok(R"({"version": "1.0.0.1"})"));
  const auto result = check(TestResponse::redirect(server.url("/rilis/terbaru.json"), 301));
  ASSERT_TRUE(result.available()) << result.error();
  EXPECT_EQ(result.info()->version(), "1.0.0.1");
}

// Every failure comes back as the failure result with a description; the
// check never throws and logs a warning.
TEST_F(ReleaseCheck, EveryFailureShapeIsAResultWithItsDescription) {
  TestResponse truncated = TestResponse::ok(R"({"version": "9.0.0", "notes": "panjang"})");
  truncated.cut_after = 10;
  TestResponse broken_chunks = truncated;
  broken_chunks.chunked = true;
  TestResponse huge = TestResponse::ok("{\"notes\": \"");
  // Twice the limit. The unfinished JSON would be refused anyway, so the case looks for "1 MiB" in
  // the error to prove that the size was the reason.
  huge.filler_size = 2 * updates::MAX_RECORD_BYTES;
  TestResponse huge_unannounced = huge;
  huge_unannounced.send_length = false;
  TestResponse stalled;
  // Two stalls are tested: this one before any response head, the next after part of the body.
  // Both must end by the time-out and give the same message.
  stalled.stall_before_head = true;
  TestResponse stalled_mid_body = truncated;
  stalled_mid_body.stall_after_cut = true;
  TestResponse to_file = TestResponse::redirect("file:///etc/passwd");

  // A stall ends with a short time-out; every other answer comes long
  // before a generous one, however slowly a loaded machine serves it.
  const struct {
    const char* name;
    TestResponse response;
    std::string error_part;
    std::chrono::milliseconds timeout = 20s;
  } cases[] = {
      {"array", TestResponse::ok("[1, 2]"), "Format update.json tidak dikenali."},
      {"bad json", TestResponse::ok("{version: 2}"), "JSON"},
      {"bad json quoting bytes that are no UTF-8", TestResponse::ok("{\"a\": \xff\xfe}"), "\xef\xbf\xbd"},
      {"byte-order mark", TestResponse::ok("\xEF\xBB\xBF{\"version\": \"9\"}"), "BOM"},
      {"empty body", TestResponse::ok(""), "JSON"},
      {"404", TestResponse::with_status(404, "Not Found"), "HTTP 404 Not Found"},
      {"500", TestResponse::with_status(500, "Internal Server Error"), "HTTP 500"},
      {"hostile reason phrase", TestResponse::with_status(503, "Nanti\x1b[2J\rPALSU"), "HTTP 503 Nanti?[2J?PALSU"},
      {"redirect to file:", to_file, ""},
      {"truncated body", truncated, ""},
      {"broken chunked body", broken_chunks, ""},
      {"huge body", huge, "1 MiB"},
      {"huge body without length", huge_unannounced, "1 MiB"},
      // The time-out given, not the default, ends a stall.
      {"stalled before the head", stalled, "Waktu tunggu habis: server tidak menjawab dalam 300 ms.", 300ms},
      {"stalled in the body", stalled_mid_body, "Waktu tunggu habis: server tidak menjawab dalam 300 ms.", 300ms},
  };
  // Each case sets the route for /update.json anew and captures its own log, so no case sees the
  // messages of another.
  for (const auto& c : cases) {
    sandikar_test::LogCapture log;
    const auto started = std::chrono::steady_clock::now();
    const auto result = check(c.response, c.timeout);
    // Far beyond what a loaded machine needs: a stall the time-out missed
    // would last until the server stops.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1min) << c.name;
    EXPECT_FALSE(result.available()) << c.name;
    EXPECT_FALSE(result.info()) << c.name;
    EXPECT_EQ(result.current_version(), "1.0.0");
    EXPECT_NE(result.error(), "") << c.name;
    // For an empty error_part this holds for any text; the check above then does the work.
    EXPECT_NE(result.error().find(c.error_part), std::string::npos) << c.name << ": " << result.error();
    // Comparing the whole list proves that a failure is logged exactly once and with the same
    // description that the result carries.
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Gagal memeriksa pembaruan: " + result.error()}) << c.name;
  }
}

// These addresses get no test server. The configured update address is among them and is expected
// to fail as well, so this test depends on its value. The others are schemes other than HTTP, a
// text that is no address, and an empty string.
TEST_F(ReleaseCheck, AnAddressNothingAnswersOrThatIsNotHttpIsAFailureResult) {
  for (const std::string& url : {std::string(stakeholder_map::config::UPDATE_URL), std::string("file:///etc/passwd"),
                                std::string("ftp://127.0.0.1/update.json"), std::string("bukan alamat"),
                                std::string()}) {
    const auto result = updates::check_for_update(url, "1.0.0", 300ms);
    EXPECT_FALSE(result.available()) << url;
    EXPECT_NE(result.error(), "") << url;
  }
}

TEST_F(ReleaseCheck, FollowsAtMostTenRedirects) {
  // The loop makes /hop0 to /hop10 redirect to their successors; /hop10 is then given a new
  // response below, which replaces the redirect.
  for (int hop = 0; hop < 11; ++hop) {
    server.route("/hop" + std::to_string(hop), TestResponse::redirect(server.url("/hop" + std::to_string(hop + 1))));
  }
  server.route("/hop10", TestResponse::ok(R"({"version": "2"})"));
  // From /hop0 to /hop10 there are exactly ten redirects, the highest number still followed.
  EXPECT_TRUE(updates::check_for_update(server.url("/hop0"), "1.0.0").available());
  server.route("/hop10", TestResponse::redirect(server.url("/hop11")));
  server.route("/hop11", TestResponse::ok(R"({"version": "2"})"));
  // One more link in the chain makes eleven redirects. The record at its end is newer and
  // readable, so only the limit can cause the error.
  EXPECT_NE(updates::check_for_update(server.url("/hop0"), "1.0.0").error(), "");
}

}  // namespace
