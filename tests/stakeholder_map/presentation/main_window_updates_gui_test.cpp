#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "stakeholder_map/presentation/command_table.hpp"
#include "support/file_bytes.hpp"
#include "support/file_size_limit.hpp"
#include "support/http_test_server.hpp"
#include "support/main_window_fixture.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using sandikar_test::HttpTestServer;
using sandikar_test::MainWindowTest;
using sandikar_test::TestResponse;

// The window's release check asks the test server.
class UpdatesTest : public MainWindowTest {
 protected:
  UpdatesTest() { network.update_url = server.url("/update.json"); }

  void publish(const std::string& version, const std::string& url = "") {
    server.route("/update.json",
                 TestResponse::ok(R"({"version": ")" + version + R"(", "url": ")" + url + R"(", "notes": "Baru."})"));
  }
  // The toplevel windows now open over the main window, by title.
  std::vector<std::string> windows() {
    std::vector<std::string> titles;
    for (const auto& child : tk().call("winfo", "children", ".").to_strings()) {
      if (tk().call("winfo", "class", child).str() == "Toplevel") {
        titles.push_back(tk().call("wm", "title", child).str());
      }
    }
    return titles;
  }
  std::string window_titled(const std::string& title) {
    for (const auto& child : tk().call("winfo", "children", ".").to_strings()) {
      if (tk().call("winfo", "class", child).str() == "Toplevel" && tk().call("wm", "title", child).str() == title) {
        return child;
      }
    }
    return "";
  }
  bool check_done() { return pump_until([&] { return !window->update_running(); }); }
  fs::path data_dir() { return home.path() / "appdata" / "Sandikar"; }

  HttpTestServer server;
};

TEST_F(UpdatesTest, TheMenuOffersTheCheckTheLicenceAndAbout) {
  open_window();
  const auto table = window->_menu_commands();
  for (const char* key : {"check_update", "show_license", "show_about"}) {
    EXPECT_NE(stakeholder_map::presentation::find_command(table, key), nullptr) << key;
  }
  stakeholder_map::presentation::find_command(table, "show_license")->operator()();
  stakeholder_map::presentation::find_command(table, "show_about")->operator()();
  EXPECT_EQ(windows(), (std::vector<std::string>{"Lisensi Sandikar", "Tentang Sandikar"}));
}

TEST_F(UpdatesTest, ARequestedCheckShowsItsOutcome) {
  struct Case {
    TestResponse answer;
    std::string kind, message;
  };
  const Case cases[] = {
      {TestResponse::ok(R"({"version": "1.0.0"})"), "info", "Aplikasi sudah versi terbaru (v1.0.0)."},
      {TestResponse::with_status(404, "Not Found"), "warning",
       "Tidak dapat memeriksa pembaruan.\n\nHTTP 404 Not Found"},
      {TestResponse::ok("[1]"), "warning", "Tidak dapat memeriksa pembaruan.\n\nFormat update.json tidak dikenali."},
  };
  open_window();
  for (const Case& c : cases) {
    server.route("/update.json", c.answer);
    prompts->asked.clear();
    window->command_check_update();
    EXPECT_EQ(status_message(), "Memeriksa pembaruan\u2026");
    ASSERT_TRUE(check_done());
    ASSERT_EQ(prompts->asked.size(), 1u) << c.message;
    EXPECT_EQ(prompts->asked[0].kind, c.kind);
    EXPECT_EQ(prompts->asked[0].title, "Periksa Pembaruan");
    EXPECT_EQ(prompts->asked[0].message, c.message);
  }
  EXPECT_TRUE(windows().empty());
}

TEST_F(UpdatesTest, ASecondRequestDuringACheckIsDropped) {
  open_window();
  publish("1.0.0");
  window->command_check_update();
  window->command_check_update();
  ASSERT_TRUE(check_done());
  pump_for(300);
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(prompts->titles(), std::vector<std::string>{"Periksa Pembaruan"});
  // The flag was cleared before the box: a new request starts a new check.
  window->command_check_update();
  ASSERT_TRUE(check_done());
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(UpdatesTest, ASilentCheckSpeaksOnlyOfANewerRelease) {
  open_window();
  const std::string status_before = status_message();
  for (const auto& answer : {TestResponse::with_status(500, "Internal Server Error"),
                             TestResponse::ok(R"({"version": "1.0"})")}) {
    server.route("/update.json", answer);
    window->command_check_update(true);
    ASSERT_TRUE(check_done());
  }
  pump_for(200);
  EXPECT_TRUE(prompts->asked.empty());
  EXPECT_EQ(status_message(), status_before);  // no flash either
  publish("1.0.0.1", server.url("/p.zip"));
  window->command_check_update(true);
  ASSERT_TRUE(check_done());
  EXPECT_TRUE(prompts->asked.empty());
  EXPECT_EQ(windows(), std::vector<std::string>{"Pembaruan Tersedia"});
}

TEST_F(UpdatesTest, TheStartUpCheckOpensTheUpdateWindowForANewerRelease) {
  settings.auto_check_update = true;
  publish("2.0.0", server.url("/p.zip"));
  build_window();
  EXPECT_FALSE(window->update_running());  // the check waits for its time after the start
  ASSERT_TRUE(pump_until([&] { return !window_titled("Pembaruan Tersedia").empty(); }));
  EXPECT_TRUE(prompts->asked.empty());
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(UpdatesTest, ADownloadFromTheUpdateWindowLandsInTheDownloadsFolder) {
  fs::create_directories(home.path() / "Downloads");
  server.route("/rilis/Sandikar-2.0.0.zip", TestResponse::ok("paket"));
  publish("2.0.0", server.url("/rilis/Sandikar-2.0.0.zip"));
  open_window();
  window->command_check_update();
  ASSERT_TRUE(check_done());
  const std::string dialog = window_titled("Pembaruan Tersedia");
  ASSERT_FALSE(dialog.empty());
  click(dialog + ".body.actions");  // the row itself does nothing
  const std::string button = tk().call("pack", "slaves", dialog + ".body.actions").to_strings().at(0);
  click(button);
  ASSERT_TRUE(pump_until([&] { return cget(button + ".text", "-text") == "Buka Folder"; }));
  EXPECT_EQ(sandikar_test::read_bytes(home.path() / "Downloads" / "Sandikar-2.0.0.zip"), "paket");
}

TEST_F(UpdatesTest, ExitDuringAStalledDownloadNeitherHangsNorCrashes) {
  // A byte every 100 ms for minutes: the transfer never times out, so only
  // its cancellation ends it within the bound below, which no loaded
  // machine needs to destroy the window.
  TestResponse crawling = TestResponse::ok("");
  crawling.filler_size = 2000;
  crawling.trickle_pause = 100ms;
  server.route("/p.zip", crawling);
  publish("2.0.0", server.url("/p.zip"));
  open_window();
  window->command_check_update();
  ASSERT_TRUE(check_done());
  const std::string dialog = window_titled("Pembaruan Tersedia");
  ASSERT_FALSE(dialog.empty());
  click(tk().call("pack", "slaves", dialog + ".body.actions").to_strings().at(0));
  ASSERT_TRUE(pump_until([&] { return server.connections() == 2; }));
  pump_for(200);
  window->command_exit();
  const auto start = std::chrono::steady_clock::now();
  window.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1min);
  // The partial download is gone with its cancellation.
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(home.path())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<fs::path>{"appdata"});
}

// ---------------------------------------------------------------- first starts

struct StartCase {
  const char* name;
  const char* marker_before;  // "", "file" or "folder"
  const char* usage_state_before;  // nullptr: no file
  bool about;
  bool reminder;
  int nag_after;
};

class StartsTest : public UpdatesTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartsTest, OpenTheAboutOnceThenTheReminderOnce) {
  const StartCase& c = GetParam();
  started_before = false;
  fs::create_directories(data_dir());
  if (std::string(c.marker_before) == "file") std::ofstream(data_dir() / ".first_run_done") << "x";
  if (std::string(c.marker_before) == "folder") fs::create_directories(data_dir() / ".first_run_done");
  if (c.usage_state_before) std::ofstream(data_dir() / ".usage_ping") << c.usage_state_before;
  open_window();
  // The marker is written at once, before the About opens.
  if (std::string(c.marker_before) != "folder") {
    EXPECT_EQ(sandikar_test::read_bytes(data_dir() / ".first_run_done"), *c.marker_before ? "x" : "1.0.0");
  }
  EXPECT_EQ(window->about_shown_on_start(), c.about);
  ASSERT_TRUE(pump_until([&] { return !window->usage_report_running(); }));
  EXPECT_EQ(settings.donation_nag_count(), c.nag_after);
  pump_for(1200);
  std::vector<std::string> expected;
  if (c.about) expected.push_back("Tentang Sandikar");
  if (c.reminder) expected.push_back("Dukung Sandikar");
  EXPECT_EQ(windows(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, StartsTest,
    ::testing::Values(StartCase{"first", "", nullptr, true, false, 1},
                      StartCase{"second", "file", R"({"nag": 1})", false, true, 2},
                      StartCase{"third", "file", R"({"nag": 2})", false, false, 2},
                      // The usage state lost: the reminder is due again.
                      StartCase{"state_lost", "file", nullptr, false, true, 1},
                      // A marker that is a folder counts as present.
                      StartCase{"marker_folder", "folder", R"({"nag": 1})", false, true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdatesTest, WindowsOfTimersAndResultsWaitForTheOpenForm) {
  started_before = false;  // the first-run About opens 300 ms after the start
  publish("2.0.0", server.url("/p.zip"));
  // No turn of the event loop before the form opens: however slowly the
  // machine builds the window, the About's timer has not fired yet.
  build_window();
  service.new_project("Alpha");
  std::vector<std::string> during_form;
  std::vector<std::string> boxes_during_form;
  bool asked = false;
  prompts->on_ask = [&] {
    if (asked) return;
    asked = true;
    window->command_check_update();  // its outcome, a newer release, comes meanwhile
    ASSERT_TRUE(check_done());
    pump_for(400);  // the About's timer, set earlier for a shorter time, has fired
    during_form = windows();
    boxes_during_form = prompts->titles();
  };
  window->command_add_stakeholder();
  EXPECT_TRUE(during_form.empty());
  EXPECT_EQ(boxes_during_form, std::vector<std::string>{"Tambah Stakeholder"});
  ASSERT_TRUE(pump_until([&] { return windows().size() == 2; }));
  auto titles = windows();
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"Pembaruan Tersedia", "Tentang Sandikar"}));
}

TEST_F(UpdatesTest, AMarkerThatCannotBeWrittenShowsTheAboutOnEveryStart) {
  started_before = false;
  // The application-data folder's place is taken by a file.
  fs::create_directories(home.path() / "appdata");
  std::ofstream(home.path() / "appdata" / "Sandikar") << "bukan folder";
  open_window();
  EXPECT_TRUE(window->about_shown_on_start());
  ASSERT_TRUE(pump_until([&] { return !window_titled("Tentang Sandikar").empty(); }));
}

// A disk that is full while the marker is written leaves no marker, rather
// than an empty one that would count as present: the next start shows the
// About again and writes the marker then.
TEST_F(UpdatesTest, AMarkerThatAFullDiskStopsIsWrittenAtTheNextStart) {
  started_before = false;
  fs::create_directories(data_dir());
  {
    const sandikar_test::FileSizeLimit full_disk(0);
    open_window();
  }
  EXPECT_TRUE(window->about_shown_on_start());
  EXPECT_EQ(fs::symlink_status(data_dir() / ".first_run_done").type(), fs::file_type::not_found);
  for (const auto& entry : fs::directory_iterator(data_dir())) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
  window.reset();
  open_window();  // the next start
  EXPECT_TRUE(window->about_shown_on_start());
  EXPECT_EQ(sandikar_test::read_bytes(data_dir() / ".first_run_done"), "1.0.0");
  ASSERT_TRUE(pump_until([&] { return !window_titled("Tentang Sandikar").empty(); }));
}

TEST_F(UpdatesTest, TheReminderOpensTheSupportPageAndStaysOpen) {
  open_window();
  window->show_donation_nag();
  const std::string nag = window_titled("Dukung Sandikar");
  ASSERT_FALSE(nag.empty());
  ASSERT_TRUE(pump_until([&] { return tk().call("grab", "current").str() == nag; }));
  click(nag + ".body.link");
  EXPECT_EQ(opened, std::vector<std::string>{std::string(stakeholder_map::config::SUPPORT_URL)});
  EXPECT_TRUE(tk().exists(nag));
}

TEST_F(UpdatesTest, StartsAreCountedAndAFailedReportRecordsNothing) {
  open_window();  // the report goes to an address where nothing listens
  ASSERT_TRUE(pump_until([&] { return !window->usage_report_running(); }));
  const std::string state = sandikar_test::read_bytes(data_dir() / ".usage_ping");
  EXPECT_NE(state.find(R"("uses": 1)"), std::string::npos) << state;
  EXPECT_EQ(state.find(R"("last")"), std::string::npos) << state;
}

}  // namespace
