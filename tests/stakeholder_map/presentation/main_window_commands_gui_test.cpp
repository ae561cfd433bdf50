/*
 * Runs the main window's commands with scripted dialogs and a repository that keeps projects in
 * memory, then checks the project service, the active page, the status message and the boxes
 * shown. A test queues its answers in `prompts`, calls a command and reads `prompts->asked` for
 * the boxes in order. A dialog with no answer queued counts as cancelled, which many tests rely
 * on. Failures are injected through the repository, the matrix view's export hooks or real files
 * under `home`. The busy cursor tests also look at Tk from inside the work and from inside each
 * dialog.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "stakeholder_map/application/sample_data.hpp"
#include "stakeholder_map/domain/exceptions.hpp"
#include "stakeholder_map/infrastructure/repositories.hpp"
#include "stakeholder_map/presentation/views/matrix_view.hpp"
#include "support/log_capture.hpp"
#include "support/main_window_fixture.hpp"

namespace {

namespace app = stakeholder_map::application;
using sandikar_test::MainWindowTest;
using stakeholder_map::presentation::MainWindow;
using stakeholder_map::presentation::views::MatrixView;
using stakeholder_map::presentation::views::StakeholderListView;
using Titles = std::vector<std::string>;

// Title of the box that guarded commands show first when the project has unsaved changes.
constexpr const char* kGuard = "Perubahan belum disimpan";

class CommandsTest : public MainWindowTest {
 protected:
  void SetUp() override { open_window(); }

  // A project with a file and one unsaved change.
  void changed_project() {
    // The order matters: saving gives the project its file and clears the unsaved mark, and the
    // stakeholder added afterwards sets it again.
    service.new_project("Alpha");
    service.save_project("/alpha.smap.json");
    service.add_stakeholder({.name = "Budi"});
  }
  // Callers navigate to the list first. A cached page of another type gives a null pointer here.
  StakeholderListView* list_page() {
    return dynamic_cast<StakeholderListView*>(window->cached_view("list"));
  }
  // Stores a project of `count` stakeholders as the file `path`.
  void store_project(const std::string& path, int count) {
    // The project is named after its path and put straight into the repository's map, past the
    // service, so no project is opened or announced. emplace keeps an existing entry, so each path
    // should be stored once.
    stakeholder_map::domain::Project project({.name = path});
    for (int i = 0; i < count; ++i) {
      project.add_stakeholder(std::make_shared<stakeholder_map::domain::Stakeholder>(
          stakeholder_map::domain::StakeholderFields{.name = "S" + std::to_string(i)}));
    }
    repository->files.emplace(path, std::move(project));
  }
  // The fraction of the list's rows scrolled past its top.
  double list_offset() {
    // yview returns two fractions, the start and the end of the visible part. The first is 0.0
    // when the first row is on top.
    return tk().call(list_page()->tree(), "yview").to_list()[0].to_double();
  }
  void fail_next_repository_call() {
    // An exception_ptr keeps the concrete type, so the same hook serves for a DomainError here and
    // for a bad_alloc further down. The error box has to repeat the text "rusak".
    repository->failure = std::make_exception_ptr(stakeholder_map::domain::DomainError("rusak"));
  }
};

// ---------------------------------------------------------------- the guard

TEST_F(CommandsTest, ExitWithoutUnsavedChangesClosesAtOnce) {
  service.new_project("Alpha");
  service.save_project("/alpha.smap.json");
  window->command_exit();
  // Closing is checked after the event loop has turned, so work the command left pending is done
  // by then.
  pump();
  EXPECT_TRUE(prompts->asked.empty());
  EXPECT_FALSE(tk().root_exists());
}

TEST_F(CommandsTest, ExitWithANewProjectAndACancelledSaveAsStaysOpen) {
  // A new project counts as unsaved even without stakeholders, and it has no file. Answering yes
  // therefore leads on to the save dialog, which is cancelled for want of an answer, and that must
  // stop the exit too.
  service.new_project("Alpha");
  prompts->yes_no_cancel_answers.push_back(true);  // Simpan
  window->command_exit();
  pump();
  EXPECT_EQ(prompts->titles(), (Titles{kGuard, "Simpan Proyek Sebagai"}));
  ASSERT_TRUE(tk().root_exists());
  // The leading asterisk marks the project as still unsaved.
  EXPECT_EQ(tk().call("wm", "title", ".").str(), "*Alpha \u2014 Sandikar");
}

TEST_F(CommandsTest, ExitWithAFailedSaveShowsTheErrorAndStaysOpen) {
  changed_project();
  prompts->yes_no_cancel_answers.push_back(true);
  // The failure is set after changed_project(), because that helper saves as well and would run
  // into it.
  fail_next_repository_call();
  window->command_exit();
  pump();
  EXPECT_EQ(prompts->titles(), (Titles{kGuard, "Gagal menyimpan"}));
  EXPECT_EQ(prompts->asked.back().message, "rusak");
  EXPECT_TRUE(tk().root_exists());
}

TEST_F(CommandsTest, DiscardThenCancelledNewProjectKeepsTheOldProjectUnsaved) {
  changed_project();
  // Declining to save only lets the command go on; it does not drop the project. The cancelled
  // dialog that follows must leave name and unsaved mark as they were.
  prompts->yes_no_cancel_answers.push_back(false);  // Jangan Simpan
  window->command_new_project();
  EXPECT_EQ(prompts->titles(), (Titles{kGuard, "Proyek Baru"}));
  EXPECT_EQ(service.project()->name, "Alpha");
  EXPECT_TRUE(service.is_dirty());
}

TEST_F(CommandsTest, SaveThenCancelledNewProjectLeavesTheOldProjectSaved) {
  changed_project();
  // The guard's save is finished before the next dialog opens, so cancelling that dialog does not
  // undo it.
  prompts->yes_no_cancel_answers.push_back(true);
  window->command_new_project();
  EXPECT_EQ(service.project()->name, "Alpha");
  EXPECT_FALSE(service.is_dirty());
  EXPECT_EQ(repository->saved.back(), "/alpha.smap.json");
}

TEST_F(CommandsTest, CancelStopsEveryGuardedCommandBeforeItsDialog) {
  changed_project();
  // Cancel is nullopt, apart from true for saving and false for discarding. The project stays
  // unsaved after each round, so the next command meets the guard again.
  for (auto command : {&stakeholder_map::presentation::MainWindow::command_new_project,
                       &stakeholder_map::presentation::MainWindow::command_load_sample,
                       &stakeholder_map::presentation::MainWindow::command_open_project,
                       &stakeholder_map::presentation::MainWindow::command_close_project,
                       &stakeholder_map::presentation::MainWindow::command_exit}) {
    // Cleared each round, since the comparison below expects the guard's box and nothing else.
    prompts->asked.clear();
    prompts->yes_no_cancel_answers.push_back(std::nullopt);
    ((*window).*command)();
    pump();
    EXPECT_EQ(prompts->titles(), Titles{kGuard});
    ASSERT_TRUE(tk().root_exists());
    EXPECT_EQ(service.project()->name, "Alpha");
    EXPECT_TRUE(service.is_dirty());
  }
}

TEST_F(CommandsTest, CloseWithoutAProjectDoesNothing) {
  window->command_close_project();
  EXPECT_TRUE(prompts->asked.empty());
  // The message is still the one from opening the window, so the command did not flash anything.
  EXPECT_EQ(status_message(), "Halaman: Dasbor");
}

// ---------------------------------------------------------------- project files

TEST_F(CommandsTest, NewProjectShowsTheDashboardAndFlashes) {
  // The window opens on the dashboard, so another page is shown first; otherwise the check of
  // active_key() would prove nothing.
  window->navigate("list");
  // Brackets and a dollar sign are Tcl syntax for command and variable substitution. The name has
  // to come out in the status line character for character.
  prompts->new_project_answers.push_back(
      stakeholder_map::presentation::dialogs::NewProjectData{"Proyek [x] $y", "d"});
  window->command_new_project();
  EXPECT_EQ(service.project()->name, "Proyek [x] $y");
  EXPECT_EQ(window->active_key(), "dashboard");
  EXPECT_EQ(status_message(), "Proyek 'Proyek [x] $y' dibuat.");
}

TEST_F(CommandsTest, SampleShowsTheDashboardFlashesAndExplains) {
  window->command_load_sample();
  // An assertion, because the next check reads asked[0].
  ASSERT_EQ(prompts->titles(), Titles{"Data contoh dimuat"});
  const std::string name = service.project()->name;
  EXPECT_EQ(prompts->asked[0].message,
            "Proyek '" + name + "' dibuat dan dijadikan proyek aktif.\n" +
                "Buka halaman Daftar Stakeholder dan Matriks Power/Interest untuk melihat 10 "
                "stakeholder contoh beserta penilaiannya.\n\nProyek contoh ini belum disimpan; "
                "gunakan Simpan (Ctrl+S) bila ingin menyimpannya sebagai berkas proyek.");
  EXPECT_EQ(status_message(), "Data contoh '" + name + "' dimuat.");
  // The sample has no file yet, so it must count as unsaved.
  EXPECT_TRUE(service.is_dirty());
}

TEST_F(CommandsTest, OpenAsksInTheProjectsFolderAndFlashes) {
  // Saving puts the file into the repository, and closing leaves no project open, so the guard has
  // nothing to ask about.
  service.new_project("Disk");
  service.save_project("/disk.smap.json");
  service.close_project();
  prompts->file_answers.push_back("/disk.smap.json");
  window->command_open_project();
  ASSERT_EQ(prompts->file_requests.size(), 1u);
  EXPECT_EQ(prompts->file_requests[0].title, "Buka Proyek");
  EXPECT_EQ(prompts->file_requests[0].initial_dir, (home.path() / "Documents" / "Sandikar").string());
  EXPECT_EQ(prompts->file_requests[0].file_types.front().pattern, "*.smap.json");
  EXPECT_EQ(status_message(), "Proyek 'Disk' dibuka.");
  EXPECT_EQ(window->active_key(), "dashboard");
}

TEST_F(CommandsTest, AFailedOpenKeepsTheOpenProject) {
  changed_project();
  prompts->yes_no_cancel_answers.push_back(false);
  // No such file was stored. Opening fails before the current project is replaced, so even after
  // "Jangan Simpan" Alpha is still there with its change.
  prompts->file_answers.push_back("/missing.smap.json");
  window->command_open_project();
  EXPECT_EQ(prompts->titles(), (Titles{kGuard, "Buka Proyek", "Gagal membuka proyek"}));
  EXPECT_EQ(prompts->asked.back().message, "File proyek tidak ditemukan: /missing.smap.json");
  EXPECT_EQ(service.project()->name, "Alpha");
  EXPECT_TRUE(service.is_dirty());
}

TEST_F(CommandsTest, SaveWithoutAProjectOnlyFlashes) {
  window->command_save();
  window->command_save_as();
  EXPECT_TRUE(prompts->asked.empty());
  EXPECT_EQ(status_message(), "Tidak ada proyek untuk disimpan.");
}

TEST_F(CommandsTest, SaveWritesToTheKnownFileWithoutADialog) {
  changed_project();
  // The path is known from the save in changed_project(), so no dialog is needed.
  window->command_save();
  EXPECT_TRUE(prompts->asked.empty());
  EXPECT_EQ(status_message(), "Tersimpan di /alpha.smap.json");
}

TEST_F(CommandsTest, SaveAsProposesTheNameAsStored) {
  window->command_load_sample();
  // The answer has no suffix, and the path is recorded by the repository just as given: the
  // command does not add one.
  prompts->file_answers.push_back("/out/contoh");
  window->command_save_as();
  const auto& request = prompts->file_requests.back();
  EXPECT_EQ(request.initial_file, service.project()->name + ".smap.json");
  EXPECT_EQ(request.default_extension, ".smap.json");
  EXPECT_EQ(repository->saved.back(), "/out/contoh");
  EXPECT_FALSE(service.is_dirty());
}

TEST_F(CommandsTest, CloseFlashesAndEmptiesThePage) {
  changed_project();
  // Closing leaves the user on the page in view, unlike creating or opening a project, which goes
  // to the dashboard. The page itself has to drop its items.
  window->navigate("matrix");
  prompts->yes_no_cancel_answers.push_back(false);
  window->command_close_project();
  EXPECT_FALSE(service.has_project());
  EXPECT_EQ(window->active_key(), "matrix");
  EXPECT_EQ(status_message(), "Proyek ditutup.");
  EXPECT_TRUE(window->cached_view("matrix")->items().empty());
}

// Another project, or none, shows the list from its first row; the same
// project keeps its place.
TEST_F(CommandsTest, AnotherProjectShowsTheListFromItsFirstRow) {
  // With 300 rows the list is far longer than the page, so it can be scrolled well past the
  // middle.
  store_project("/a.smap.json", 300);
  store_project("/b.smap.json", 300);
  struct Case {
    const char* what;
    std::function<void()> command;
  };
  // Each command replaces the open project by another one or by none.
  const Case cases[] = {
      {"open", [&] {
         prompts->file_answers.push_back("/b.smap.json");
         window->command_open_project();
       }},
      {"new", [&] {
         prompts->new_project_answers.push_back(
             stakeholder_map::presentation::dialogs::NewProjectData{"Baru", ""});
         window->command_new_project();
       }},
      {"sample", [&] { window->command_load_sample(); }},
      {"close", [&] { window->command_close_project(); }},
  };
  for (const Case& c : cases) {
    // Opened through the service and not by the command, so no guard asks about what the previous
    // round left behind. The project is then free of changes and the command below meets no guard
    // either.
    service.open_project("/a.smap.json");
    window->navigate("list");
    // Scroll fractions mean little until the tree is on screen and has its height.
    ASSERT_TRUE(pump_until([&] { return tk().call("winfo", "viewable", list_page()->tree()).to_bool(); }));
    // Tk limits the move to the last full page, so the offset ends below 1 but, with 300 rows,
    // above 0.5.
    tk().call(list_page()->tree(), "yview", "moveto", 1);
    pump();
    ASSERT_GT(list_offset(), 0.5) << c.what;
    // Leaving and coming back with the same project must keep the place. Without this step, a
    // reset caused by mere navigation would pass for one caused by the new project.
    window->navigate("dashboard");
    window->navigate("list");
    pump();
    EXPECT_GT(list_offset(), 0.5) << c.what;
    c.command();
    window->navigate("list");
    pump();
    EXPECT_EQ(list_offset(), 0.0) << c.what;
  }
}

// ---------------------------------------------------------------- CSV

TEST_F(CommandsTest, ExportsWithoutStakeholdersOnlyFlash) {
  // The CSV export is tried with no project at all, then both exports with a project that has no
  // stakeholders.
  window->command_export_csv();
  service.new_project("Kosong");
  window->command_export_csv();
  window->command_export_report();
  EXPECT_TRUE(prompts->asked.empty());
  EXPECT_EQ(status_message(), "Tidak ada data untuk diekspor.");
}

TEST_F(CommandsTest, CsvExportAndImportRoundTripThroughTheCommands) {
  window->command_load_sample();
  type_search("zzz");  // a search does not narrow the export
  // The chosen name ends in .txt, but the export forces .csv: "daftar.txt" is written as
  // "daftar.csv".
  const std::filesystem::path target = home / "daftar.txt";
  prompts->file_answers.push_back(target.string());
  window->command_export_csv();
  EXPECT_EQ(prompts->file_requests.back().initial_file, service.project()->name + ".csv");
  const std::filesystem::path written = home / "daftar.csv";
  EXPECT_EQ(status_message(), "Diekspor ke " + written.string());
  ASSERT_TRUE(std::filesystem::exists(written));

  prompts->file_answers.push_back(written.string());
  window->command_import_csv();
  // Importing adds rows and does not merge equal names: 10 from the sample and the same 10 from
  // the file make 20.
  EXPECT_EQ(service.project()->stakeholder_count(), 20u);
  EXPECT_EQ(window->active_key(), "list");
  EXPECT_EQ(status_message(), "10 stakeholder diimpor dari CSV.");
}

TEST_F(CommandsTest, ImportCountsSkippedRows) {
  service.new_project("Alpha");
  const std::filesystem::path source = home / "baris.csv";
  // Four data rows: "A,3" and "B,2" have a name and are imported, ",4" and ",1" have none and are
  // skipped. That gives the 2 and 2 of the message.
  std::ofstream(source) << "Nama,Pengaruh\nA,3\n,4\nB,2\n,1\n";
  prompts->file_answers.push_back(source.string());
  window->command_import_csv();
  EXPECT_EQ(status_message(),
            "2 stakeholder diimpor dari CSV. 2 baris dilewati (tanpa nama).");
}

TEST_F(CommandsTest, ABrokenCsvFileIsReportedAndChangesNothing) {
  service.new_project("Alpha");
  const std::filesystem::path source = home / "rusak.csv";
  // The bytes FF and FE never occur in valid UTF-8, so the second line cannot be decoded.
  std::ofstream(source) << "Nama\n\xff\xfe\n";
  prompts->file_answers.push_back(source.string());
  window->command_import_csv();
  EXPECT_EQ(prompts->titles().back(), "Gagal impor");
  EXPECT_EQ(service.project()->stakeholder_count(), 0u);
  EXPECT_TRUE(tk().root_exists());
}

TEST_F(CommandsTest, ImportWithoutAProjectAsksForOne) {
  window->command_import_csv();
  EXPECT_EQ(prompts->titles(), Titles{"Belum ada proyek"});
  EXPECT_EQ(prompts->asked[0].message, "Buat atau buka proyek terlebih dahulu.");
}

TEST_F(CommandsTest, AForcedSuffixAsksBeforeReplacingAnotherFile) {
  window->command_load_sample();
  std::ofstream(home / "x.csv") << "keep";
  // The dialog returned x.txt, so it cannot have asked about x.csv, the file that would be
  // replaced once the suffix is forced. The command has to ask itself.
  prompts->file_answers.push_back((home / "x.txt").string());
  prompts->confirm_answers.push_back(false);
  window->command_export_csv();
  EXPECT_EQ(prompts->asked.back().kind, "confirm");
  std::ifstream kept(home / "x.csv");
  // Reading the content back shows that the refused export did not even truncate the file.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
}

TEST_F(CommandsTest, AFailedFigureShowsTheReportsErrorBoxAndWritesNothing) {
  window->command_load_sample();
  window->navigate("matrix");
  // The cast is to a reference, so a cached page of another type would throw bad_cast instead of
  // giving a null pointer. The hook stands in for the drawing of the figure.
  dynamic_cast<MatrixView&>(*window->cached_view("matrix"))
      .set_export_hooks({.render = [](const auto&) -> stakeholder_map::presentation::views::FigureImage {
                           throw std::runtime_error("gambar rusak");
                         },
                         .ask_save_path = {}});
  // No sample stakeholder matches, so the page is empty. The report is about the whole project and
  // still gets as far as drawing its figure.
  type_search("zzz");
  window->navigate("matrix");
  // Checked before the export as well, so that the same check after the failure shows the search
  // was kept.
  ASSERT_TRUE(window->cached_view("matrix")->items().empty());
  prompts->file_answers.push_back((home / "laporan.pdf").string());
  window->command_export_report();
  EXPECT_EQ(prompts->titles().back(), "Gagal ekspor laporan");
  EXPECT_EQ(prompts->asked.back().message, "gambar rusak");
  EXPECT_FALSE(std::filesystem::exists(home / "laporan.pdf"));
  EXPECT_TRUE(window->cached_view("matrix")->items().empty()) << "the page keeps its search";
}

// ---------------------------------------------------------------- files too large, memory run out

// Sparse files of 60 GB: nothing on the disk, and refused before any memory
// is taken for them.
TEST_F(CommandsTest, AFileTooLargeToHoldIsReportedInTheCommandsBox) {
  changed_project();
  // The project file has to be read from the real disk, where its size counts. This is set only
  // after changed_project() has made its save in memory.
  repository->disk = std::make_shared<stakeholder_map::infrastructure::JsonProjectRepository>();
  struct Case {
    const char* file;
    std::function<void()> command;
    const char* box;
  };
  const Case cases[] = {
      {"besar.smap.json",
       [&] {
         prompts->yes_no_cancel_answers.push_back(false);  // Jangan Simpan
         window->command_open_project();
       },
       "Gagal membuka proyek"},
      {"besar.csv", [&] { window->command_import_csv(); }, "Gagal impor"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file = home / c.file;
    // resize_file needs an existing file, so an empty one is created and closed first.
    std::ofstream(file).close();
    // 60 shifted by 30 bits is 64,424,509,440 bytes. The wide type is needed because a 32-bit int
    // would overflow.
    std::filesystem::resize_file(file, std::uintmax_t{60} << 30);
    prompts->file_answers.push_back(file.string());
    c.command();
    EXPECT_EQ(prompts->titles().back(), c.box);
    const std::string& message = prompts->asked.back().message;
    EXPECT_NE(message.find("File too large"), std::string::npos) << message;
    // The box must name the file as well as the reason.
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    // Neither failure may touch the project: still Alpha, with its one stakeholder and its unsaved
    // change.
    EXPECT_EQ(service.project()->name, "Alpha") << c.file;
    EXPECT_EQ(service.project()->stakeholder_count(), 1u) << c.file;
    EXPECT_TRUE(service.is_dirty()) << c.file;
  }
}

TEST_F(CommandsTest, RunningOutOfMemoryIsReportedInTheCommandsBox) {
  changed_project();
  window->navigate("matrix");
  dynamic_cast<MatrixView&>(*window->cached_view("matrix"))
      .set_export_hooks({.render = [](const auto&) -> stakeholder_map::presentation::views::FigureImage {
                           throw std::bad_alloc();
                         },
                         .ask_save_path = {}});
  // Set anew in each case that needs it. The report does not go through the repository, so its
  // case fails in the render hook above.
  const auto run_out_in_the_repository = [&] { repository->failure = std::make_exception_ptr(std::bad_alloc()); };
  struct Case {
    std::function<void()> command;
    const char* box;
    // A string and not a char pointer, because the report's path is put together at run time and
    // would otherwise point into a temporary.
    std::string file;
  };
  const Case cases[] = {
      {[&] {
         run_out_in_the_repository();
         prompts->yes_no_cancel_answers.push_back(false);  // Jangan Simpan
         prompts->file_answers.push_back("/lain.smap.json");
         window->command_open_project();
       },
       "Gagal membuka proyek", "/lain.smap.json"},
      {[&] {
         run_out_in_the_repository();
         // The failed save must leave the project unsaved, which the loop checks after each case.
         window->command_save();
       },
       "Gagal menyimpan", "/alpha.smap.json"},
      {[&] {
         prompts->file_answers.push_back((home / "laporan.pdf").string());
         window->command_export_report();
       },
       "Gagal ekspor laporan", (home / "laporan.pdf").string()},
  };
  for (const Case& c : cases) {
    c.command();
    EXPECT_EQ(prompts->titles().back(), c.box);
    // The text of a bad_alloc names no file, so the command supplies a message of its own with the
    // path it was working on.
    EXPECT_EQ(prompts->asked.back().message, "Memori tidak cukup untuk mengolah berkas: " + c.file);
    EXPECT_EQ(service.project()->name, "Alpha") << c.box;
    EXPECT_TRUE(service.is_dirty()) << c.box;
  }
  EXPECT_FALSE(std::filesystem::exists(home / "laporan.pdf"));
}

// ---------------------------------------------------------------- the busy cursor

class BusyCursorTest : public CommandsTest {
 protected:
  // The windows showing the busy cursor now.
  std::vector<std::string> busy() { return tk().call("tk", "busy", "current").to_strings(); }
  // Notes the busy windows each time the project changes.
  void watch_work(std::vector<std::vector<std::string>>& seen) {
    // The subscriber keeps a reference, so `seen` must outlive every later change of the project.
    service.subscribe([this, &seen] { seen.push_back(busy()); });
  }
  // Collects the windows that were busy while a dialog was up. It has to stay empty: a held window
  // would not take the user's input.
  std::vector<std::string> busy_while_asking;
  void SetUp() override {
    CommandsTest::SetUp();
    prompts->on_ask = [this] {
      const auto now = busy();
      busy_while_asking.insert(busy_while_asking.end(), now.begin(), now.end());
    };
  }
};

TEST_F(BusyCursorTest, FileWorkShowsTheBusyCursorAndGivesTheWindowBack) {
  // Loaded before watch_work(), so the sample's own change is not recorded in `seen`.
  window->command_load_sample();
  std::vector<std::vector<std::string>> seen;
  // Called during a save. It notes the busy windows and hands the path back unchanged, so the save
  // goes on as usual.
  repository->written_path = [&](const std::filesystem::path& target) {
    seen.push_back(busy());
    return target;
  };
  watch_work(seen);
  std::string cursor;
  window->navigate("matrix");
  dynamic_cast<MatrixView&>(*window->cached_view("matrix"))
      .set_export_hooks({.render =
                             [&](const auto& input) {
                               // After taking its notes the hook calls the real renderer, so the
                               // report is really written and can be checked on disk.
                               seen.push_back(busy());
                               cursor = tk().call("tk", "busy", "cget", ".", "-cursor").str();
                               return stakeholder_map::presentation::views::render_matrix_figure(input);
                             },
                         .ask_save_path = {}});
  const auto csv = home / "daftar.csv";
  // Taken in order by save as, CSV export, report and CSV import. The import reads the very file
  // the export has just written.
  prompts->file_answers = {"/contoh.smap.json", csv.string(), (home / "laporan.pdf").string(), csv.string()};
  window->command_save_as();
  window->command_export_csv();
  window->command_export_report();
  window->command_import_csv();
  ASSERT_TRUE(std::filesystem::exists(home / "laporan.pdf"));
  // Save as cleared the unsaved mark, but the import set it again, so opening meets the guard.
  prompts->yes_no_cancel_answers.push_back(false);
  prompts->file_answers.push_back("/contoh.smap.json");
  window->command_open_project();
  EXPECT_EQ(prompts->titles(), (Titles{"Data contoh dimuat", "Simpan Proyek Sebagai", "Ekspor ke CSV",
                                       "Ekspor Laporan PDF", "Impor dari CSV", kGuard, "Buka Proyek"}));
  // Saving, drawing the report's figure, importing and opening, each seen from inside.
  ASSERT_GE(seen.size(), 4u);
  // Holding "." covers the whole main window. An empty list here would mean that work ran without
  // the cursor, and the size check above keeps the loop from passing with nothing recorded.
  for (const auto& windows : seen) EXPECT_EQ(windows, std::vector<std::string>{"."});
  EXPECT_EQ(cursor, "watch");
  EXPECT_TRUE(busy().empty());
  EXPECT_TRUE(busy_while_asking.empty());
}

TEST_F(BusyCursorTest, AFailedFileCommandGivesTheWindowBackBeforeItsErrorBox) {
  window->command_load_sample();
  // Serves the save only. The other three commands fail on the file system: two targets are
  // folders and the file to import does not exist.
  fail_next_repository_call();
  // Folders where the files should go: neither can be written.
  std::filesystem::create_directories(home / "folder.csv");
  std::filesystem::create_directories(home / "folder.pdf");
  prompts->file_answers = {"/contoh.smap.json", (home / "folder.csv").string(), (home / "folder.pdf").string(),
                           (home / "tidak-ada.csv").string()};
  window->command_save_as();
  window->command_export_csv();
  window->command_export_report();
  window->command_import_csv();
  // Each error box directly follows the file dialog of its own command.
  EXPECT_EQ(prompts->titles(),
            (Titles{"Data contoh dimuat", "Simpan Proyek Sebagai", "Gagal menyimpan", "Ekspor ke CSV", "Gagal ekspor",
                    "Ekspor Laporan PDF", "Gagal ekspor laporan", "Impor dari CSV", "Gagal impor"}));
  EXPECT_TRUE(busy().empty());
  EXPECT_TRUE(busy_while_asking.empty());
}

// A Tk that refuses the busy cursor: the command does its work all the same.
TEST_F(BusyCursorTest, AFileCommandGoesAheadWhenTkRefusesTheBusyCursor) {
  window->command_load_sample();
  // The rename comes first because proc would otherwise overwrite the real command. The wrapper
  // fails only for "busy hold" and passes the rest on, including the "busy current" that busy()
  // needs.
  tk().call("rename", "::tk", "::real_tk");
  tk().call("proc", "::tk", "args",
            "if {[lrange $args 0 1] eq {busy hold}} { error {no busy cursor} }\n"
            "::real_tk {*}$args");
  // Capturing starts after the sample is loaded, so the single message expected below belongs to
  // the save.
  sandikar_test::LogCapture log;
  prompts->file_answers = {"/contoh.smap.json"};
  window->command_save_as();
  EXPECT_EQ(prompts->titles(), (Titles{"Data contoh dimuat", "Simpan Proyek Sebagai"}));
  EXPECT_TRUE(repository->files.contains("/contoh.smap.json"));
  EXPECT_TRUE(busy().empty());
  ASSERT_EQ(log.messages().size(), 1u);
  EXPECT_NE(log.messages()[0].find("no busy cursor"), std::string::npos);
}

// ---------------------------------------------------------------- a default folder that cannot be made

TEST_F(CommandsTest, EveryFileDialogOpensInTheHomeFolderWhenTheDefaultFolderCannotBeMade) {
  std::filesystem::create_directories(home / "Documents");
  // A plain file takes the name of the default folder, so the folder cannot be created. Its parent
  // must exist first or this file could not be written.
  std::ofstream(home / "Documents" / "Sandikar") << "bukan folder";
  window->command_load_sample();
  // No file answer is queued, so each dialog is cancelled and the sample stays open, unsaved, for
  // the next command.
  for (const auto& [command, title] : std::vector<std::pair<void (MainWindow::*)(), std::string>>{
           {&MainWindow::command_save_as, "Simpan Proyek Sebagai"},
           {&MainWindow::command_open_project, "Buka Proyek"},
           {&MainWindow::command_import_csv, "Impor dari CSV"},
           {&MainWindow::command_export_csv, "Ekspor ke CSV"},
           {&MainWindow::command_export_report, "Ekspor Laporan PDF"}}) {
    // A fresh capture per round: each command has to log its own warning, exactly once.
    sandikar_test::LogCapture log;
    prompts->yes_no_cancel_answers.push_back(false);  // "Jangan Simpan", for the open command's guard
    prompts->file_requests.clear();
    ((*window).*command)();
    ASSERT_EQ(prompts->file_requests.size(), 1u) << title;
    EXPECT_EQ(prompts->file_requests[0].title, title);
    EXPECT_EQ(prompts->file_requests[0].initial_dir, home.path().string());
    ASSERT_EQ(log.records().size(), 1u) << title;
    EXPECT_EQ(log.records()[0].level, stakeholder_map::utils::LogLevel::WARNING);
    // Only the open command uses up the answer. Removing the leftovers keeps them from piling up
    // for later rounds.
    prompts->yes_no_cancel_answers.clear();
  }
}

// ---------------------------------------------------------------- stakeholders

TEST_F(CommandsTest, StakeholderCommandsNeedAProject) {
  window->command_add_stakeholder();
  window->command_edit_stakeholder();
  window->command_delete_stakeholder();
  EXPECT_EQ(prompts->titles(), (Titles{"Belum ada proyek", "Belum ada proyek", "Belum ada proyek"}));
}

TEST_F(CommandsTest, EditAndDeleteNeedAStakeholder) {
  service.new_project("Alpha");
  window->command_edit_stakeholder();
  // With a project open, a missing selection is only flashed in the status line, while a missing
  // project gets a box.
  EXPECT_EQ(status_message(), "Pilih stakeholder terlebih dahulu.");
  window->command_delete_stakeholder();
  EXPECT_TRUE(prompts->asked.empty());
}

TEST_F(CommandsTest, AddShowsTheListSelectsAndFlashes) {
  service.new_project("Alpha");
  // "[exec rm]" would run as a command if the name were ever evaluated as Tcl, so it has to come
  // through as plain text.
  prompts->form_answers.push_back(app::StakeholderInput{.name = "Siti [exec rm]"});
  window->command_add_stakeholder();
  EXPECT_EQ(window->active_key(), "list");
  ASSERT_NE(list_page()->selected_stakeholder(), nullptr);
  EXPECT_EQ(list_page()->selected_stakeholder()->name, "Siti [exec rm]");
  EXPECT_EQ(status_message(), "Stakeholder 'Siti [exec rm]' ditambahkan.");
}

TEST_F(CommandsTest, ARefusedAddShowsTheDomainError) {
  service.new_project("Alpha");
  // The form hands over an influence of 9, which the domain refuses. The error gets a box and
  // nothing is added.
  prompts->form_answers.push_back(app::StakeholderInput{.name = "X", .influence = 9});
  window->command_add_stakeholder();
  EXPECT_EQ(prompts->titles().back(), "Gagal");
  EXPECT_EQ(service.project()->stakeholder_count(), 0u);
}

TEST_F(CommandsTest, EditFromTheDashboardActsOnThePanelsStakeholder) {
  service.new_project("Alpha");
  const auto s = service.add_stakeholder({.name = "Budi"});
  // The dashboard is in view and no row of the list is selected, so the detail panel alone decides
  // which stakeholder is edited.
  window->detail().show(s);
  prompts->form_answers.push_back(app::StakeholderInput{.name = "Budi Baru"});
  window->command_edit_stakeholder();
  ASSERT_EQ(prompts->form_initials.size(), 1u);
  EXPECT_EQ(prompts->form_initials[0]->name, "Budi");
  EXPECT_EQ(s->name, "Budi Baru");
  // Editing changes the same object in place: `s` shows the new name, and the panel still holds
  // that very pointer.
  EXPECT_EQ(window->detail().current(), s);
  EXPECT_EQ(status_message(), "Stakeholder 'Budi Baru' diperbarui.");
}

TEST_F(CommandsTest, DeleteAsksAndEmptiesThePanel) {
  service.new_project("Alpha");
  const auto s = service.add_stakeholder({.name = "Budi"});
  window->detail().show(s);
  // The first answer is no and must leave the stakeholder in place; the second call confirms.
  prompts->confirm_answers.push_back(false);
  window->command_delete_stakeholder();
  EXPECT_EQ(service.project()->stakeholder_count(), 1u);
  prompts->confirm_answers.push_back(true);
  window->command_delete_stakeholder();
  EXPECT_EQ(prompts->asked.back().message, "Hapus 'Budi' dari proyek?");
  EXPECT_EQ(service.project()->stakeholder_count(), 0u);
  // The panel must let go of the deleted stakeholder, or a later edit would act on one that is no
  // longer in the project.
  EXPECT_EQ(window->detail().current(), nullptr);
  EXPECT_EQ(status_message(), "Stakeholder dihapus.");
}

TEST_F(CommandsTest, DeleteWithoutConfirmationWhenTheSettingIsOff) {
  // Changed after the window was opened, so the command has to read the setting when it runs.
  settings.confirm_on_delete = false;
  service.new_project("Alpha");
  window->detail().show(service.add_stakeholder({.name = "Budi"}));
  window->command_delete_stakeholder();
  EXPECT_TRUE(prompts->asked.empty());
  EXPECT_EQ(service.project()->stakeholder_count(), 0u);
}

// ---------------------------------------------------------------- look and information

TEST_F(CommandsTest, StatisticsAndPreferencesBoxes) {
  window->command_show_statistics();
  EXPECT_EQ(prompts->asked.back().title, "Statistik");
  EXPECT_EQ(prompts->asked.back().message, "Belum ada proyek aktif.");
  window->command_load_sample();
  // The search matches nobody, yet the total stays 10: the statistics cover the whole project.
  type_search("zzz");
  window->command_show_statistics();
  EXPECT_EQ(prompts->asked.back().title, "Statistik Proyek");
  // Only the first 22 characters are compared, which is just long enough to include the "10".
  EXPECT_EQ(prompts->asked.back().message.substr(0, 22), "Total stakeholder : 10");
  window->command_toggle_theme();
  window->command_preferences();
  EXPECT_EQ(prompts->asked.back().message.substr(0, 21), "Tema          : Gelap");
}

TEST_F(CommandsTest, ChoosingTheThemeInUseStillRebuildsAndFlashes) {
  // A copy of the path, so it can be compared after the rebuild. A different path shows that the
  // frame was made anew even though the theme is the same.
  const std::string old_root = window->root_frame();
  window->set_theme("terang");
  // Read before the event loop turns: on a slow display the new window's
  // events can outlast the flash.
  EXPECT_EQ(status_message(), "Tema: Terang");
  pump();
  EXPECT_NE(window->root_frame(), old_root);
}

}  // namespace
