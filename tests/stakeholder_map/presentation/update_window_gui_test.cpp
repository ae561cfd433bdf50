/*
 * Exercises the update window through a Tk display, with a local HTTP server in place of the
 * release host and a temporary folder in place of the user's downloads. A test sets up a route,
 * opens the window, clicks its button and then waits on the button text or status line, because
 * the transfer's results reach the window while events are being pumped. The button text marks the
 * state: "Unduh Sekarang", then "Mengunduh...", then "Buka Folder" or "Coba Lagi". The helpers
 * read through a shared window pointer, so a window has to be opened before they are used. Files
 * on disk and the server's connection count then confirm what the labels say.
 */
#include "stakeholder_map/presentation/update_window.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "stakeholder_map/presentation/icons.hpp"
#include "stakeholder_map/presentation/widgets.hpp"
#include "support/file_bytes.hpp"
#include "support/http_test_server.hpp"
#include "support/icon_fonts.hpp"
#include "support/temp_dir.hpp"
#include "support/tk_fixture.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using namespace stakeholder_map;
using namespace stakeholder_map::presentation;
using sandikar_test::HttpTestServer;
using sandikar_test::TestResponse;

class UpdateWindowTest : public sandikar_test::TkTest {
 protected:
  void SetUp() override {
    sandikar_test::clear_proxy_environment();
    theme_.apply("terang");
    // Gives the main window a known size and place, and waits until it is viewable; the centring
    // test computes its expected position from this geometry.
    tk().call("wm", "geometry", ".", "1000x700+40+30");
    ASSERT_TRUE(pump_until([&] { return tk().call("winfo", "viewable", ".").to_bool(); }));
  }

  UpdateWindowServices services() {
    // The callbacks capture the fixture, so the folder is looked up when the window asks for it,
    // and each folder to be opened is recorded in opened_ instead of starting a file manager.
    return {.downloads = downloads_,
            .download_folder = [this] { return folder_.path(); },
            .open_folder = [this](const fs::path& folder) { opened_.push_back(folder); },
            .download_options = {.timeout = 20s}};
  }
  // Opens the window for a release at `url` and returns its path.
  std::string open(const std::string& url, const std::string& notes = "Perbaikan kecil.",
                   const std::string& version = "1.2.0") {
    // Keeps the address of the new window for the helpers below; a later call to open() redirects
    // them to the newer window.
    window_ = &UpdateWindow::open(theme_, ".", application::UpdateInfo(version, url, notes, "", false), "1.0.0",
                                  services());
    const std::string path = window_->path();
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns the path.
    EXPECT_TRUE(pump_until([&] { return tk().call("winfo", "viewable", path).to_bool(); }));
    return path;
  }
  std::string button_text() { return cget(*window_->download_button().text_label(), "-text"); }
  std::string status() { return cget(window_->status_line(), "-text"); }
  // The notes are a text item tagged "notes" on a canvas, hence itemcget rather than a plain cget.
  std::string notes_text() { return tk().call(window_->notes(), "itemcget", "notes", "-text").str(); }
  int at(const std::string& path, const char* what) { return tk().call("winfo", what, path).to_int(); }
  // Whether the window lies wholly on the screen, as the X server has it.
  bool on_screen(const std::string& path) {
    // Compares all four edges in root coordinates. A window 400 wide at x 1000 just fits a screen
    // 1400 wide, since 1000 + 400 <= 1400; one pixel further right fails.
    return at(path, "rootx") >= 0 && at(path, "rooty") >= 0 &&
           at(path, "rootx") + at(path, "width") <= at(path, "screenwidth") &&
           at(path, "rooty") + at(path, "height") <= at(path, "screenheight");
  }
  std::string status_color() { return cget(window_->status_line(), "-foreground"); }
  void click_download() { click(window_->download_button().path()); }
  // Returns false when the text does not appear in time, so callers assert on it before they look
  // at files or the status.
  bool wait_for_button(const std::string& text) {
    return pump_until([&] { return button_text() == text; });
  }
  // Bare names of whatever lies in the download folder, so a leftover partial file would show up
  // too. The iteration order is unspecified, which does not matter while tests expect at most one
  // entry.
  std::vector<fs::path> files() {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder_.path())) found.push_back(entry.path().filename());
    return found;
  }

  ThemeManager theme_{tk()};
  HttpTestServer server_;
  sandikar_test::TempDir folder_;
  // Folders handed to the open_folder callback, in call order.
  std::vector<fs::path> opened_;
  // Declared after everything its downloads report into.
  ReleaseDownloads downloads_;
  // Not owned here; null until a test opens a window.
  UpdateWindow* window_ = nullptr;
};

TEST_F(UpdateWindowTest, ShowsTheReleaseAndOffersTheDownload) {
  const std::string window = open(server_.url("/p.zip"), "Baris satu\nBaris dua");
  const std::string body = window + ".body";
  EXPECT_EQ(tk().call("wm", "title", window).str(), "Pembaruan Tersedia");
  EXPECT_EQ(cget(body + ".heading", "-text"), "Pembaruan Tersedia");
  EXPECT_EQ(cget(body + ".version", "-text"), "Versi baru v1.2.0 (Anda: v1.0.0)");
  EXPECT_EQ(notes_text(), "Baris satu\nBaris dua");
  EXPECT_EQ(button_text(), "Unduh Sekarang");
  EXPECT_EQ(status(), "");
  // The window must hold the grab, which keeps input away from the main window while it is open.
  EXPECT_TRUE(pump_until([&] { return tk().call("grab", "current").str() == window; }));
  // Centred over the main window both ways, once a loaded machine's X
  // server has passed the placement on.
  const auto at = [&](const std::string& w, const char* what) { return tk().call("winfo", what, w).to_int(); };
  // Half the difference in width is added to the main window's left edge: with the main window at
  // 40 and 1000 wide, a window 400 wide belongs at 40 + 300 = 340.
  const auto centred_x = [&] { return at(".", "rootx") + (at(".", "width") - at(window, "width")) / 2; };
  const auto centred_y = [&] { return at(".", "rooty") + (at(".", "height") - at(window, "height")) / 2; };
  // The result is dropped on purpose: if the position never matches, the two checks below fail and
  // print the actual numbers.
  pump_until([&] { return at(window, "rootx") == centred_x() && at(window, "rooty") == centred_y(); });
  EXPECT_EQ(at(window, "rootx"), centred_x());
  EXPECT_EQ(at(window, "rooty"), centred_y());
}

TEST_F(UpdateWindowTest, WithoutNotesTheRuleFollowsTheVersionLine) {
  const std::string window = open(server_.url("/p.zip"), "");
  const auto slaves = tk().call("pack", "slaves", window + ".body").to_strings();
  // Stops the test before the indexing below could run past the end of the list.
  ASSERT_GE(slaves.size(), 3u);
  EXPECT_EQ(slaves[1], window + ".body.version");
  // pack lists its slaves in packing order, so the rule at index 2 means that nothing, not even an
  // empty notes box, was packed after the version line.
  EXPECT_EQ(slaves[2], window + ".body.rule");
}

TEST_F(UpdateWindowTest, ShortNotesShowWholeWithoutScrolling) {
  const std::string window = open(server_.url("/p.zip"), "Baris satu\nBaris dua\nBaris tiga");
  const std::string notes = window_->notes();
  // Every line shows, and nothing more than them.
  const int text_bottom = tk().call(notes, "bbox", "notes").to_list().at(3).to_int();
  // Three lines of notes need at least three line heights; a smaller figure would mean that lines
  // were lost.
  EXPECT_GE(text_bottom, 3 * tk().call("font", "metrics", tk::Obj(ui_font(9)), "-linespace").to_int());
  // Tk reports a height of 1 until the geometry manager has laid the widget out.
  pump_until([&] { return at(notes, "height") > 1; });
  EXPECT_GE(at(notes, "height"), text_bottom);
  // Two pixels of slack are allowed, far less than another line of text.
  EXPECT_LE(at(notes, "height"), text_bottom + 2);
  // The notes canvas is the box's sole child, so no scrollbar was created.
  EXPECT_EQ(tk().call("winfo", "children", window + ".body.notes").to_strings(), std::vector<std::string>{notes});
}

// Records of any size come from the server at every start: the window stays
// on the screen with its buttons, and the program lives.
TEST_F(UpdateWindowTest, ThousandsOfLinesOfNotesScrollInABoxOfBoundedHeight) {
  std::string notes;
  for (int line = 1; line <= 8000; ++line) notes += "Perbaikan nomor " + std::to_string(line) + " pada impor.\n";
  const std::string window = open(server_.url("/p.zip"), notes);
  // The whole text is kept in the item; the limit applies to the height of the box, not to the
  // notes.
  EXPECT_EQ(notes_text(), notes);
  ASSERT_TRUE(pump_until([&] { return on_screen(window); }));
  // Waits for the layout to settle at the limit; the check after it reports the real height if it
  // does not.
  pump_until([&] { return at(window_->notes(), "height") == UpdateWindow::NOTES_MAX_HEIGHT; });
  EXPECT_EQ(at(window_->notes(), "height"), UpdateWindow::NOTES_MAX_HEIGHT);
  EXPECT_TRUE(tk().call("winfo", "viewable", window_->download_button().path()).to_bool());
  EXPECT_TRUE(on_screen(window_->download_button().path()));
  const std::string scrollbar = window + ".body.notes.scrollbar";
  ASSERT_TRUE(tk().call("winfo", "viewable", scrollbar).to_bool());
  // A scrollbar's get returns the first and last visible fractions. A last fraction below 0.01
  // means the view starts at the top and shows under one percent of the text.
  EXPECT_LT(tk().call(scrollbar, "get").to_list().at(1).to_double(), 0.01);
  // Button 5 is a wheel step downwards on X11, so the first visible fraction must rise above zero.
  tk().call("event", "generate", window_->notes(), "<Button-5>");
  pump();
  EXPECT_GT(tk().call(window_->notes(), "yview").to_list().at(0).to_double(), 0.0);
  // Runs the scrollbar's own command with moveto, as dragging the slider would, which also tests
  // the link from scrollbar to canvas. A last fraction of exactly 1.0 afterwards means the final
  // line can be reached.
  tk().call(tk().call(scrollbar, "cget", "-command").str(), "moveto", "1.0");
  pump();
  EXPECT_EQ(tk().call(scrollbar, "get").to_list().at(1).to_double(), 1.0);
}

TEST_F(UpdateWindowTest, ALongVersionIsShortenedAndItsStartStaysVisible) {
  const std::string version = "2.0.0-" + std::string(3000, 'x');
  const std::string window = open(server_.url("/p.zip"), "Perbaikan kecil.", version);
  const std::string line = cget(window + ".body.version", "-text");
  EXPECT_EQ(line.rfind("Versi baru v2.0.0-xxx", 0), 0u) << line.substr(0, 80);
  // The ellipsis stands directly before the installed version, so the cut falls inside the long
  // new version and the user's own version stays readable.
  EXPECT_NE(line.find("\u2026 (Anda: v1.0.0)"), std::string::npos) << line.substr(0, 80);
  // Counts bytes, of which the uncut version alone would need over 3000.
  EXPECT_LT(line.size(), 200u);
  ASSERT_TRUE(pump_until([&] { return on_screen(window); }));
  EXPECT_TRUE(on_screen(window_->download_button().path()));
  // The program lives: the X server drew the window and answers.
  pump();
  EXPECT_TRUE(tk().exists(window));
}

TEST_F(UpdateWindowTest, ARecordWithoutAddressOnlySaysSo) {
  open("");
  // The second round shows that the refusal leaves the window as it was: the same message, and a
  // button that still offers the download rather than a retry.
  for (int click_number = 0; click_number < 2; ++click_number) {
    click_download();
    EXPECT_EQ(status(), "[!] Metadata rilis tidak memuat alamat berkas.");
    EXPECT_EQ(status_color(), theme_.colors().danger);
    EXPECT_EQ(button_text(), "Unduh Sekarang");
  }
  EXPECT_TRUE(files().empty());
  // Without an address no request is made at all.
  EXPECT_EQ(server_.connections(), 0);
}

TEST_F(UpdateWindowTest, ADownloadShowsItsProgressThenOffersTheFolder) {
  sandikar_test::InstalledIconFonts stand_in({"Material Icons"});
  const std::string package(300000, 'z');
  server_.route("/rilis/Sandikar-1.2.0.zip", TestResponse::ok(package));
  // The query is not part of the saved name: "/rilis/Sandikar-1.2.0.zip?t=1" is stored as
  // "Sandikar-1.2.0.zip".
  open(server_.url("/rilis/Sandikar-1.2.0.zip?t=1"));
  click_download();
  ASSERT_TRUE(wait_for_button("Buka Folder")) << status();
  EXPECT_EQ(server_.connections(), 1);
  const fs::path saved = folder_.path() / "Sandikar-1.2.0.zip";
  EXPECT_EQ(status(), "Tersimpan: " + saved.string());
  EXPECT_EQ(status_color(), theme_.colors().success);
  EXPECT_EQ(sandikar_test::read_bytes(saved), package);
  EXPECT_EQ(cget(*window_->download_button().glyph_label(), "-text"), glyph("open", tk()));
  EXPECT_FALSE(window_->downloading());
  click_download();
  // Exactly one entry: finishing the download did not open the folder by itself, the second click
  // did.
  EXPECT_EQ(opened_, std::vector<fs::path>{folder_.path()});
  EXPECT_EQ(server_.connections(), 1);  // the button only opens the folder now
}

TEST_F(UpdateWindowTest, AFailedDownloadOffersToTryAgain) {
  server_.route("/p.zip", TestResponse::with_status(404, "Not Found"));
  open(server_.url("/p.zip"));
  click_download();
  ASSERT_TRUE(wait_for_button("Coba Lagi"));
  EXPECT_EQ(status(), "[!] Unduhan gagal: HTTP 404 Not Found");
  EXPECT_EQ(status_color(), theme_.colors().danger);
  // A failed transfer leaves nothing behind, not even a partial file.
  EXPECT_TRUE(files().empty());
  // Replaces the answer for the same path, so the retry from the same window can succeed.
  server_.route("/p.zip", TestResponse::ok("paket"));
  click_download();
  ASSERT_TRUE(wait_for_button("Buka Folder"));
  EXPECT_EQ(files(), std::vector<fs::path>{"p.zip"});
}

TEST_F(UpdateWindowTest, WithoutADownloadFolderTheDownloadFailsAtOnce) {
  window_ = &UpdateWindow::open(theme_, ".", application::UpdateInfo("1.2.0", server_.url("/p.zip"), "", "", false),
                                "1.0.0",
                                {.downloads = downloads_,
                                 .download_folder = []() -> fs::path {
                                   // Thrown when the window asks for the folder, which has to be
                                   // turned into a status message and not escape from the click.
                                   throw fs::filesystem_error("tidak ada folder rumah",
                                                              std::make_error_code(std::errc::no_such_file_or_directory));
                                 },
                                 .open_folder = {},
                                 .download_options = {}});
  click_download();
  // Checked straight after the click without waiting, since this failure comes before any transfer
  // starts.
  EXPECT_EQ(button_text(), "Coba Lagi");
  // The prefix and the reason are matched separately because the standard leaves the rest of a
  // filesystem_error's text to the library.
  EXPECT_EQ(status().rfind("[!] Unduhan gagal: ", 0), 0u) << status();
  EXPECT_NE(status().find("tidak ada folder rumah"), std::string::npos) << status();
  EXPECT_FALSE(window_->downloading());
  EXPECT_EQ(server_.connections(), 0);
}

TEST_F(UpdateWindowTest, ProgressIsShownInPercentWhenTheSizeIsKnown) {
  server_.route("/p.zip", TestResponse::stalled_after(100000, 200000));  // half the body, then silence
  open(server_.url("/p.zip"));
  click_download();
  EXPECT_EQ(button_text(), "Mengunduh...");
  EXPECT_TRUE(window_->downloading());
  // 100000 of 200000 bytes have arrived, which gives 50%; the server then goes silent, so the
  // figure stays there to be seen.
  EXPECT_TRUE(pump_until([&] { return status() == "Mengunduh... 50%"; })) << status();
  EXPECT_EQ(status_color(), theme_.colors().muted);
  click_download();  // a second click while it runs does nothing
  // Gives a wrongly started second request time to reach the server before the connections are
  // counted.
  pump_for(200);
  EXPECT_EQ(server_.connections(), 1);
  EXPECT_EQ(button_text(), "Mengunduh...");
}

TEST_F(UpdateWindowTest, ClosingTheWindowMidDownloadDropsItsUpdates) {
  server_.route("/p.zip", TestResponse::stalled_after(1000, 200000));
  const std::string window = open(server_.url("/p.zip"));
  click_download();
  // 1000 of 200000 bytes is 0.5%, shown as 0%. Waiting for it makes sure the transfer is under way
  // and reporting before the window goes.
  ASSERT_TRUE(pump_until([&] { return status() == "Mengunduh... 0%"; })) << status();
  tk().call("destroy", window);
  // Lets late updates arrive with the window gone; one that still touched its widgets would fail
  // here.
  pump_for(300);
  EXPECT_EQ(downloads_.running(), 1u);  // the download goes on unseen
}

TEST_F(UpdateWindowTest, DroppingTheDownloadsDuringAStalledTransferNeitherHangsNorCrashes) {
  TestResponse stalled = TestResponse::ok("");
  // The server accepts the connection but holds back even the response head, so the client is left
  // waiting for its first byte.
  stalled.stall_before_head = true;
  server_.route("/p.zip", stalled);
  // An optional lets the test choose the moment of destruction, which the fixture's own downloads_
  // would not allow.
  std::optional<ReleaseDownloads> downloads(std::in_place);
  // Only the cancellation can end the transfer within the bound below: a
  // drop that waited for its time-out would take minutes, while no loaded
  // machine needs a minute to cancel.
  window_ = &UpdateWindow::open(theme_, ".", application::UpdateInfo("1.2.0", server_.url("/p.zip"), "", "", false),
                                "1.0.0", {.downloads = *downloads,
                                 .download_folder = [this] { return folder_.path(); },
                                 .open_folder = {},
                                 .download_options = {.timeout = 3min}});
  click(window_->download_button().path());
  // The transfer must really be in flight, otherwise the drop would have nothing to cancel.
  ASSERT_TRUE(pump_until([&] { return server_.connections() == 1; }));
  const auto start = std::chrono::steady_clock::now();
  downloads.reset();  // as at exit, with the window still open
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1min);
  EXPECT_TRUE(wait_for_button("Coba Lagi"));  // the window takes the cancellation like any failure
  EXPECT_TRUE(files().empty());
}

TEST_F(UpdateWindowTest, Showcase) {
  // The variable doubles as the switch and as the folder the pictures are written to.
  if (!std::getenv("SANDIKAR_SHOTS")) GTEST_SKIP() << "only for screenshots";
  server_.route("/p.zip", TestResponse::with_status(500, "Internal Server Error"));
  for (const std::string theme : {"terang", "gelap"}) {
    // Applied before the window opens, so that it is built in the theme being photographed.
    theme_.apply(theme);
    tk().call("wm", "geometry", ".", "1100x720+0+0");
    const std::string window =
        open(server_.url("/p.zip"), "Perbaikan impor CSV dan laporan PDF.\nTampilan matriks lebih cepat.");
    pump_for(300);
    screenshot(std::string(std::getenv("SANDIKAR_SHOTS")) + "/update-" + theme + ".png");
    click_download();
    ASSERT_TRUE(wait_for_button("Coba Lagi"));
    pump_for(300);
    screenshot(std::string(std::getenv("SANDIKAR_SHOTS")) + "/update-failed-" + theme + ".png");
    server_.route("/p.zip", TestResponse::ok("paket"));
    click_download();
    ASSERT_TRUE(wait_for_button("Buka Folder"));
    pump_for(300);
    screenshot(std::string(std::getenv("SANDIKAR_SHOTS")) + "/update-saved-" + theme + ".png");
    // Restores the failing answer for the next theme, whose first click again has to end in "Coba
    // Lagi".
    server_.route("/p.zip", TestResponse::with_status(500, "Internal Server Error"));
    tk().call("destroy", window);
    std::string notes;
    for (int line = 1; line <= 8000; ++line) notes += "Perbaikan nomor " + std::to_string(line) + " pada impor CSV.\n";
    // Combines both extremes, endless notes and an overlong version, in one picture.
    const std::string long_record = open(server_.url("/p.zip"), notes, "2.0.0-" + std::string(3000, '7'));
    pump_for(300);
    screenshot(std::string(std::getenv("SANDIKAR_SHOTS")) + "/update-long-" + theme + ".png");
    tk().call("destroy", long_record);
  }
}

}  // namespace
