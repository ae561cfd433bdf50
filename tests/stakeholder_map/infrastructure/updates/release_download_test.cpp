/*
 * Runs downloads against a local HTTP server and checks both what is reported and what is left in
 * a temporary folder. The first tests cover the helpers that choose a file name, a free number, a
 * percentage and the target folder. The rest construct a job, which starts work by itself on
 * another thread; its callbacks feed a Reports object, on which the test waits. The order matters:
 * the route is set first, the Reports object must outlive the job, and the folder is inspected
 * after the outcome has arrived.
 */
#include "stakeholder_map/infrastructure/updates/release_download.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/file_bytes.hpp"
#include "support/http_test_server.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace updates = stakeholder_map::infrastructure::updates;
using sandikar_test::HttpTestServer;
using sandikar_test::TempDir;
using sandikar_test::TestResponse;

// Query, fragment and parameters are cut off before the last segment is taken; otherwise the
// second case would yield y.exe. A backslash separates like a slash, and leading dots are dropped.
// When nothing is left of the segment, the name is built from the version, which is cleaned too:
// "../../.config/autostart/x" loses its slashes but keeps its five dots. Control characters
// vanish, including the two-byte one \xc2\x85, while a printable two-byte character stays.
TEST(DownloadFileName, IsTheCleanedLastSegmentOfThePath) {
  const struct {
    const char* url;
    const char* version;
    const char* name;
  } cases[] = {
      {"https://unduh.example/rilis/Sandikar-1.2.0.zip", "1.2.0", "Sandikar-1.2.0.zip"},
      {"https://unduh.example/p.zip?token=a/b.exe#x/y.exe", "1.2.0", "p.zip"},
      {"https://unduh.example/p.zip;type=i", "1.2.0", "p.zip"},
      {"https://unduh.example/a%20b%2F..%2Fc.zip", "1", "a%20b%2F..%2Fc.zip"},  // escapes stay escapes
      {"https://unduh.example/unduh/", "1.2.0", "Sandikar-1.2.0.zip"},
      {"https://unduh.example", "1.2.0", "Sandikar-1.2.0.zip"},
      {"https://unduh.example/", "", "Sandikar-.zip"},
      // Hidden start-up files, dot names and separators never reach the folder.
      {"https://unduh.example/x/.bash_profile", "1", "bash_profile"},
      {"https://unduh.example/x/..", "1.2.0", "Sandikar-1.2.0.zip"},
      {"https://unduh.example/x/...", "1.2.0", "Sandikar-1.2.0.zip"},
      {"https://unduh.example/x/a\\..\\..\\evil.exe", "1", "evil.exe"},
      {"https://unduh.example/", "../../.config/autostart/x", "Sandikar-.....configautostartx.zip"},
      {"https://unduh.example/", "1\x01\x7f\xc2\x85", "Sandikar-1.zip"},
      {"https://unduh.example/paket-\xc3\xa9.zip", "1", "paket-\xc3\xa9.zip"},
      {"bukan alamat sama sekali", "2", "Sandikar-2.zip"},
  };
  for (const auto& c : cases) EXPECT_EQ(updates::download_file_name(c.url, c.version), c.name) << c.url;
}

TEST(DownloadFileName, ALongNameIsShortenedKeepingItsExtensionAndWholeCharacters) {
  // 300 letters and ".zip" make 304 bytes, which is over the limit. The stem gives way, down to
  // the limit less the four bytes of the extension.
  const std::string long_stem(300, 'a');
  EXPECT_EQ(updates::download_file_name("https://x/" + long_stem + ".zip", "1"),
            std::string(updates::MAX_FILE_NAME_BYTES - 4, 'a') + ".zip");
  // 150 characters of two bytes each, so a cut at an arbitrary byte could split one of them.
  std::string accented;
  for (int i = 0; i < 150; ++i) accented += "\xc3\xa9";
  const std::string name = updates::download_file_name("https://x/x" + accented, "1");
  EXPECT_LE(name.size(), updates::MAX_FILE_NAME_BYTES);
  // One byte for the "x" plus two for each whole character gives an odd size; half a character at
  // the end would make it even.
  EXPECT_EQ(name.size() % 2, 1u);  // "x" and whole two-byte characters
}

// Number 0 stands for the name as it is, so a search for a free name can start there. Only the
// last extension counts, which puts the number after "p.tar", and a dot at the very end starts no
// extension.
TEST(NumberedFileName, PutsTheNumberBeforeTheLastExtension) {
  const struct {
    const char* name;
    int n;
    const char* numbered;
  } cases[] = {{"p.zip", 0, "p.zip"},         {"p.zip", 1, "p (1).zip"},      {"p.tar.gz", 2, "p.tar (2).gz"},
               {"README", 3, "README (3)"},   {"name.", 1, "name. (1)"},      {"Sandikar-1.2.0.zip", 1, "Sandikar-1.2.0 (1).zip"}};
  for (const auto& c : cases) EXPECT_EQ(updates::numbered_file_name(c.name, c.n), c.numbered);
}

TEST(DownloadPercent, IsTheWholePartAndStopsAtAHundred) {
  EXPECT_EQ(updates::download_percent(0, 10), 0);
  EXPECT_EQ(updates::download_percent(1, 3), 33);
  // 65536 of 65537 is 99.998 percent. Rounding would show 100 before the last byte has arrived.
  EXPECT_EQ(updates::download_percent(65536, 65537), 99);
  EXPECT_EQ(updates::download_percent(10, 10), 100);
  // More bytes than announced must not push the figure past 100.
  EXPECT_EQ(updates::download_percent(15, 10), 100);
  // Multiplying the received count by 100 first would overflow 64 bits here and give a wrong
  // figure.
  EXPECT_EQ(updates::download_percent(UINT64_MAX - 1, UINT64_MAX), 99);
}

TEST(DownloadFolder, IsDownloadsInTheHomeFolderElseTheHomeFolder) {
  TempDir home;
  const sandikar_test::ScopedEnv env("HOME", home.path().string());
  EXPECT_EQ(updates::download_folder(), home.path());
  // The mere existence of the name is not enough: a plain file called Downloads cannot hold the
  // package, so the home folder is still chosen.
  sandikar_test::write_bytes(home / "Downloads", "a file, not a folder");
  EXPECT_EQ(updates::download_folder(), home.path());
  fs::remove(home / "Downloads");
  fs::create_directory(home / "Downloads");
  EXPECT_EQ(updates::download_folder(), home / "Downloads");
}

// What one download reported, gathered from its worker thread.
class Reports {
 public:
  // The callbacks capture this and run on the job's thread, so the object must stay alive and in
  // place until the job is destroyed. The outcome promise can be set once; a second on_saved or
  // on_failed would throw, so one Reports object serves one job.
  updates::DownloadCallbacks callbacks() {
    return {
        .on_progress =
            [this](std::uint64_t received, std::uint64_t total) {
              // The test thread may read the list through progress() while the worker is still
              // adding to it.
              std::lock_guard lock(mutex_);
              progress_.emplace_back(received, total);
              // Only the first block may set the promise, since setting it twice throws
              // std::future_error.
              if (progress_.size() == 1) first_progress_.set_value();
            },
        .on_saved = [this](const fs::path& saved) { outcome_.set_value({saved, ""}); },
        .on_failed = [this](const std::string& error) { outcome_.set_value({{}, error}); },
    };
  }
  // The saved path (empty on failure) and the error (empty on success).
  std::pair<fs::path, std::string> outcome() {
    // The bounded wait turns a job that never reports into a readable failure instead of a hung
    // test run.
    if (outcome_future_.wait_for(10s) != std::future_status::ready) return {{}, "no outcome within 10 s"};
    // get() uses the future up, so outcome() may be called once per object.
    return outcome_future_.get();
  }
  bool wait_for_first_progress() { return first_progress_future_.wait_for(10s) == std::future_status::ready; }
  std::vector<std::pair<std::uint64_t, std::uint64_t>> progress() {
    // The copy is made under the lock, so the caller can walk through it while further blocks
    // arrive.
    std::lock_guard lock(mutex_);
    return progress_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> progress_;
  std::promise<void> first_progress_;
  // Members are initialised in declaration order, so the promise must be declared before the
  // future taken from it. The same holds for the outcome pair below.
  std::future<void> first_progress_future_ = first_progress_.get_future();
  std::promise<std::pair<fs::path, std::string>> outcome_;
  std::future<std::pair<fs::path, std::string>> outcome_future_ = outcome_.get_future();
};

// Directory iteration has no fixed order; a set makes the comparison independent of it.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class ReleaseDownload : public ::testing::Test {
 protected:
  // A proxy set in the environment could otherwise draw the requests away from the local test
  // server.
  void SetUp() override { sandikar_test::clear_proxy_environment(); }

  // Waits for the outcome before returning, and the local job is destroyed on the way out, so the
  // folder is at rest when the caller looks at it. It uses up the fixture's reports, hence one
  // call per test; a second job needs its own Reports.
  std::pair<fs::path, std::string> download(const std::string& path, const TestResponse& response,
                                            updates::DownloadOptions options = {}) {
    server.route(path, response);
    const updates::ReleaseDownload job(server.url(path), "1.2.0", folder.path(), reports.callbacks(), options);
    return reports.outcome();
  }

  HttpTestServer server;
  TempDir folder;
  Reports reports;
};

TEST_F(ReleaseDownload, SavesTheBodyUnderItsNameAndReportsEveryBlock) {
  TestResponse package = TestResponse::ok("PK");
  package.filler_size = 300000;
  const auto [saved, error] = download("/rilis/Sandikar-1.2.0.zip", package);
  EXPECT_EQ(error, "");
  EXPECT_EQ(saved, folder / "Sandikar-1.2.0.zip");
  EXPECT_EQ(sandikar_test::read_bytes(saved), "PK" + sandikar_test::filler_bytes(300000));
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"Sandikar-1.2.0.zip"});
  const auto progress = reports.progress();
  // The body is 2 + 300000 = 300002 bytes. Four blocks of 65536 hold 262144, so at least five
  // reports are needed.
  ASSERT_GE(progress.size(), 5u);  // blocks of at most 65536 bytes
  for (std::size_t i = 0; i < progress.size(); ++i) {
    EXPECT_EQ(progress[i].second, 300002u);
    // The received count is cumulative, so the difference from the previous report is the size of
    // one block.
    EXPECT_LE(progress[i].first - (i == 0 ? 0 : progress[i - 1].first), 65536u);
  }
  EXPECT_EQ(progress.back().first, 300002u);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].header("User-Agent"), "Sandikar");
}

TEST_F(ReleaseDownload, WithoutAnnouncedSizeNoProgressIsReported) {
  TestResponse unsized = TestResponse::ok("isi paket");
  // Without a Content-Length there is no total to measure against. The end of the body is then the
  // end of the connection, and the download still counts as complete.
  unsized.send_length = false;
  EXPECT_EQ(download("/p.zip", unsized).second, "");
  EXPECT_TRUE(reports.progress().empty());
  EXPECT_EQ(sandikar_test::read_bytes(folder / "p.zip"), "isi paket");
}

// Here the size is known but zero. No block arrives, so no progress call with a total of 0 is
// made, and the empty file is still saved.
TEST_F(ReleaseDownload, AnEmptyAnnouncedBodyIsSavedEmptyWithoutProgress) {
  EXPECT_EQ(download("/kosong.zip", TestResponse::ok("")).first, folder / "kosong.zip");
  EXPECT_TRUE(reports.progress().empty());
  EXPECT_EQ(fs::file_size(folder / "kosong.zip"), 0u);
}

// Numbers 0 to 2 are taken, the last by a folder, which blocks a name just as a file does; so the
// result is "p (3).zip". The foreign p.zip.part must survive with its content, which means that an
// existing part file is neither reused nor removed.
TEST_F(ReleaseDownload, ATakenNameGetsTheFirstFreeNumber) {
  sandikar_test::write_bytes(folder / "p.zip", "lama");
  sandikar_test::write_bytes(folder / "p (1).zip", "lama 1");
  fs::create_directory(folder / "p (2).zip");
  sandikar_test::write_bytes(folder / "p.zip.part", "unduhan lain yang masih berjalan");
  EXPECT_EQ(download("/p.zip", TestResponse::ok("baru")).first, folder / "p (3).zip");
  EXPECT_EQ(sandikar_test::read_bytes(folder / "p (3).zip"), "baru");
  EXPECT_EQ(sandikar_test::read_bytes(folder / "p.zip"), "lama");
  EXPECT_EQ(sandikar_test::read_bytes(folder / "p (1).zip"), "lama 1");
  EXPECT_EQ(sandikar_test::read_bytes(folder / "p.zip.part"), "unduhan lain yang masih berjalan");
  EXPECT_EQ(names_in(folder.path()),
            (std::set<std::string>{"p.zip", "p (1).zip", "p (2).zip", "p (3).zip", "p.zip.part"}));
}

// Both the final name and the part name exist as links to a file elsewhere. Opening either one for
// writing would follow the link and overwrite the target. The links must count as taken names,
// which leads to "p (1).zip", and must still be links afterwards.
TEST_F(ReleaseDownload, NeverWritesThroughALink) {
  TempDir elsewhere;
  sandikar_test::write_bytes(elsewhere / "target", "milik orang lain");
  fs::create_symlink(elsewhere / "target", folder / "p.zip");
  fs::create_symlink(elsewhere / "target", folder / "p.zip.part");
  EXPECT_EQ(download("/p.zip", TestResponse::ok("paket")).first, folder / "p (1).zip");
  EXPECT_EQ(sandikar_test::read_bytes(elsewhere / "target"), "milik orang lain");
  EXPECT_TRUE(fs::is_symlink(folder / "p.zip"));
  EXPECT_TRUE(fs::is_symlink(folder / "p.zip.part"));
}

TEST_F(ReleaseDownload, AHiddenStartUpFileNameIsSavedAsAPlainFile) {
  EXPECT_EQ(download("/x/.bash_profile", TestResponse::ok("echo pwned")).first, folder / "bash_profile");
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"bash_profile"});
}

// A failed download reports why and leaves the folder as it was.
TEST_F(ReleaseDownload, EveryFailureLeavesNothingBehind) {
  TestResponse truncated = TestResponse::ok("");
  truncated.filler_size = 3000;
  // The head announces 3000 bytes and the connection ends after 1000. Both figures lie under the
  // ceiling of 4096 used below, so the size limit cannot be the cause of the failure.
  truncated.cut_after = 1000;
  TestResponse broken_chunks = truncated;
  broken_chunks.chunked = true;
  TestResponse stalled = truncated;
  stalled.stall_after_cut = true;
  TestResponse huge = TestResponse::ok("");
  huge.filler_size = 5000;
  TestResponse huge_unannounced = huge;
  // With no announced length the limit can only be noticed by counting the bytes as they arrive.
  huge_unannounced.send_length = false;
  TestResponse rubbish_length = TestResponse::ok("abc");
  // The server's own length header is switched off, so the unreadable one added below is the only
  // one sent.
  rubbish_length.send_length = false;
  rubbish_length.headers.emplace_back("Content-Length", "tiga");

  // A stall ends with a short time-out; every other answer comes long
  // before a generous one, however slowly a loaded machine serves it.
  const struct {
    const char* name;
    TestResponse response;
    std::string error_part;
    std::chrono::milliseconds timeout = 20s;
  } cases[] = {
      {"truncated body", truncated, "remaining"},
      {"broken chunked body", broken_chunks, ""},
      {"stalled mid-body", stalled, "Waktu tunggu habis", 300ms},
      {"404", TestResponse::with_status(404, "Not Found"), "HTTP 404 Not Found"},
      {"redirect to file:", TestResponse::redirect("file:///etc/passwd"), ""},
      {"over the ceiling, announced", huge, "melebihi batas 4096 bita"},
      {"over the ceiling, unannounced", huge_unannounced, "melebihi batas 4096 bita"},
      {"unreadable size", rubbish_length, "Content-Length"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, since the promises inside can be fulfilled once. It shadows the
    // fixture's member and is declared before the job so that it outlives it.
    Reports reports;
    server.route("/p.zip", c.response);
    {
      // The job lives in an inner block, so its destructor has finished before the folder is
      // checked for leftovers.
      const updates::ReleaseDownload job(server.url("/p.zip"), "1", folder.path(), reports.callbacks(),
                                         {.timeout = c.timeout, .size_ceiling = 4096});
      const auto [saved, error] = reports.outcome();
      EXPECT_EQ(saved, fs::path()) << c.name;
      EXPECT_NE(error, "") << c.name;
      // An empty error_part is found in any text, so for those cases the check above, that there
      // is an error at all, is the one that counts.
      EXPECT_NE(error.find(c.error_part), std::string::npos) << c.name << ": " << error;
    }
    EXPECT_TRUE(names_in(folder.path()).empty()) << c.name;
  }
}

// An fsync that fails with `error_number` for folders only, or for files only.
std::function<int(int)> fsync_failing_for(bool folders, int error_number) {
  return [folders, error_number](int fd) {
    struct stat info {};
    // Files and folders reach the same function as bare descriptors, so fstat tells them apart. A
    // descriptor of the other kind goes on to the real fsync.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) == folders) {
      // The caller learns the reason from errno, as with the system call, so it must be set along
      // with the -1.
      errno = error_number;
      return -1;
    }
    return ::fsync(fd);
  };
}

// The package reaches the disk before its name does, and its name before it
// counts as saved: after a power cut the name never stands for a cut-off file.
TEST_F(ReleaseDownload, APackageThatCannotReachTheDiskIsAFailureThatLeavesNothingBehind) {
  const struct {
    const char* step;
    bool folders;
    const char* error_start;
  } cases[] = {
      {"the package", false, "Tidak dapat menyimpan ke disk p.zip.part: "},
      {"its folder", true, "Tidak dapat menyimpan ke disk p.zip: "},
  };
  server.route("/p.zip", TestResponse::ok("paket"));
  for (const auto& c : cases) {
    Reports reports;
    {
      const updates::ReleaseDownload job(server.url("/p.zip"), "1", folder.path(), reports.callbacks(),
                                         {.fsync = fsync_failing_for(c.folders, EIO)});
      const auto [saved, error] = reports.outcome();
      EXPECT_EQ(saved, fs::path()) << c.step;
      // rfind with position 0 can match only at the start, so this tests a prefix. The system's
      // own wording after it is left open.
      EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << c.step << ": " << error;
    }
    EXPECT_TRUE(names_in(folder.path()).empty()) << c.step;
  }
}

// Shared folders of virtual machines cannot sync a folder at all; that costs
// only the rename's durability, the package itself is on the disk.
TEST_F(ReleaseDownload, AFolderThatCannotBeSyncedAtAllStillSaves) {
  // EINVAL says that the folder does not support syncing, so it is tolerated; the EIO of the test
  // above is a real write error and fails the download.
  const auto [saved, error] = download("/p.zip", TestResponse::ok("paket"), {.fsync = fsync_failing_for(true, EINVAL)});
  EXPECT_EQ(error, "");
  EXPECT_EQ(sandikar_test::read_bytes(folder / "p.zip"), "paket");
}

// The time-out bounds each wait for data, not the whole download. Each
// wait is a tenth of the time-out, a margin a loaded machine does not eat,
// and the whole download lasts twice the time-out at least.
TEST_F(ReleaseDownload, ASlowBodyThatKeepsMovingIsNotCutOff) {
  TestResponse trickle = TestResponse::ok("0123456789012345678901234567890");
  trickle.trickle_pause = 100ms;
  // The steady clock is used because a change of the system time must not distort the measured
  // duration.
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(download("/p.zip", trickle, {.timeout = 1s}).second, "");
  EXPECT_GT(std::chrono::steady_clock::now() - started, 2s);
  EXPECT_EQ(sandikar_test::read_bytes(folder / "p.zip"), "0123456789012345678901234567890");
}

TEST_F(ReleaseDownload, ASecondDownloadOfTheSameNameAfterAFailureTakesThatName) {
  TestResponse truncated = TestResponse::ok("abc");
  truncated.cut_after = 1;
  EXPECT_NE(download("/p.zip", truncated).second, "");
  // The fixture's reports were used up by the failed download. Since that one left nothing behind,
  // the second gets p.zip and not "p (1).zip".
  Reports again;
  server.route("/p.zip", TestResponse::ok("abc"));
  const updates::ReleaseDownload job(server.url("/p.zip"), "1", folder.path(), again.callbacks());
  EXPECT_EQ(again.outcome().first, folder / "p.zip");
}

TEST_F(ReleaseDownload, CancellingStopsAtOnceAndDeletesThePartFile) {
  server.route("/p.zip", TestResponse::stalled_after(100000, 1000000));
  // Its time-out far beyond the outcome's wait: only the cancellation can
  // end the stalled transfer in time.
  updates::ReleaseDownload job(server.url("/p.zip"), "1", folder.path(), reports.callbacks(), {.timeout = 3min});
  // Waiting for the first block makes sure that the part file exists; cancelling earlier might
  // leave nothing to delete, and the test would prove less.
  ASSERT_TRUE(reports.wait_for_first_progress());
  // Under way, the package exists only as its part file.
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"p.zip.part"});
  job.cancel();
  const auto [saved, error] = reports.outcome();
  EXPECT_EQ(error, "Dibatalkan.");
  // The job is still alive here, so the part file must be deleted before the failure is reported,
  // not as late as in the destructor.
  EXPECT_TRUE(names_in(folder.path()).empty());
}

TEST_F(ReleaseDownload, DestroyingTheJobCancelsItAndWaits) {
  TestResponse silent;
  // The server accepts the request but sends nothing, so the job is blocked waiting for the
  // response head when it is destroyed.
  silent.stall_before_head = true;
  server.route("/p.zip", silent);
  {
    const updates::ReleaseDownload job(server.url("/p.zip"), "1", folder.path(), reports.callbacks());
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (server.requests().empty() && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(1ms);
    // Makes sure that the request is really under way; otherwise the test might only show the
    // cancelling of a job that had not yet connected.
    ASSERT_EQ(server.requests().size(), 1u);
  }
  // The destructor has run by now. The cancellation is reported like other failures, through
  // on_failed, so the receiver must still exist while the job is being destroyed.
  EXPECT_EQ(reports.outcome().second, "Dibatalkan.");
}

TEST_F(ReleaseDownload, AMissingFolderOrNoServerIsAFailure) {
  {
    const updates::ReleaseDownload job("http://127.0.0.1:9/p.zip", "1", folder.path(), reports.callbacks());
    EXPECT_NE(reports.outcome().second, "");
  }
  Reports missing_folder;
  // The byte \xff cannot occur in UTF-8. In the message it must appear as U+FFFD, whose encoding
  // is \xef\xbf\xbd.
  const updates::ReleaseDownload job(server.url("/p.zip"), "1", folder / "tidak-ada-\xff", missing_folder.callbacks());
  // The text names the folder, as valid UTF-8 whatever bytes its name holds.
  EXPECT_NE(missing_folder.outcome().second.find("tidak-ada-\xef\xbf\xbd"), std::string::npos);
}

}  // namespace
