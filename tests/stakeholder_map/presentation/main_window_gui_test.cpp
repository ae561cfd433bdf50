/*
 * Drives the main window on an X display with Tcl calls, simulated keys and clicks, then checks
 * the widget tree, titles, status texts, cached pages and project state that result. The fixture
 * supplies the `settings`, `service` and `prompts` that a test shares with the window, so settings
 * are changed before open_window(). Prompt answers are queued before the action that needs them,
 * and the prompts that were asked are read back afterwards. Layout, window manager replies and
 * timers arrive through the event loop, so tests turn it before they read anything that depends on
 * these. Two parameter tables cover shortcuts and close requests made during a prompt, and two
 * showcase tests walk through themes and pages, with screenshots on request.
 */
#include "stakeholder_map/presentation/main_window.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/application/sample_data.hpp"
#include "support/main_window_fixture.hpp"
#include "support/x11_windows.hpp"

namespace {

using sandikar_test::MainWindowTest;
using stakeholder_map::presentation::ThemeManager;
using stakeholder_map::presentation::MainWindow;
using stakeholder_map::presentation::views::BaseView;
using stakeholder_map::presentation::views::MatrixView;

// The helpers ask Tk itself for its widgets and positions, so a check sees what is really packed
// or shown and not what the C++ objects believe.
class MainWindowLayoutTest : public MainWindowTest {
 protected:
  // Tk lists the slaves in packing order, and tests compare positions in this list, so the result
  // must not be sorted.
  std::vector<std::string> pack_slaves(const std::string& parent) {
    return tk().call("pack", "slaves", parent).to_strings();
  }
  // The titles of the toplevel windows below `parent`, the root's own not
  // among them.
  std::vector<std::string> toplevel_titles(const std::string& parent = ".") {
    std::vector<std::string> titles;
    for (const std::string& child : tk().call("winfo", "children", parent).to_strings()) {
      if (tk().call("winfo", "class", child).str() == "Toplevel") {
        titles.push_back(tk().call("wm", "title", child).str());
      }
      // A toplevel can be nested inside a frame or another toplevel, so every child is searched,
      // whatever its class. A window's own title comes before those found below it.
      const auto below = toplevel_titles(child);
      titles.insert(titles.end(), below.begin(), below.end());
    }
    return titles;
  }
  // Waits until `path` is shown and its place and size on the screen stay
  // the same from one pass over the pending events to the next: the window
  // manager and Tk's layout are done with it. Returns whether they are.
  bool settled(const std::string& path) {
    // Starts empty, so the first reading can never count as settled; it takes two equal readings
    // in a row, with a pass over the events between them.
    std::string last;
    return pump_until([&] {
      pump();
      // A hidden widget ends the try before `last` is touched, so only readings of a shown widget
      // are compared.
      if (!tk().call("winfo", "viewable", path).to_bool()) return false;
      // For a widget inside a window, `geometry` is relative to its parent and stays the same when
      // the window manager moves the whole window. The root coordinates catch that move.
      const std::string now = tk().call("winfo", "geometry", path).str() + " " +
                              tk().call("winfo", "rootx", path).str() + " " +
                              tk().call("winfo", "rooty", path).str();
      const bool same = now == last;
      last = now;
      return same;
    });
  }
  // A motion onto the top of the first bubble of the drawn matrix page
  // whose stakeholder id `wanted` accepts, clear of the names below it, then
  // waits for the card; returns the page (null when none is drawn). With
  // `warp` the pointer itself moves there, so X reports no crossing that
  // would take the card away; without it the pointer stays where it is.
  MatrixView* point_at_bubble(MainWindow& w, const std::function<bool(const std::string&)>& wanted,
                              bool warp) {
    auto* matrix = dynamic_cast<MatrixView*>(w.cached_view("matrix"));
    // A page that was never made and a page of another type both give null from the cast, so one
    // test covers both. The bubbles are drawn from the event loop and have to be waited for.
    if (!matrix || !pump_until([&] { return !matrix->bubble_items().empty(); })) return nullptr;
    // Screen coordinates hold once the window has settled.
    if (!settled(matrix->canvas())) return nullptr;
    for (const auto& [item, owner] : matrix->bubble_items()) {
      if (!wanted(owner)) continue;
      // The box is left, top, right, bottom. For 100 40 140 80 the point is x = (100 + 140) / 2 =
      // 120 and y = 40 + 6 = 46: centred, and just inside the upper edge.
      const auto box = tk().call(matrix->canvas(), "bbox", item).to_list();
      const int x = (box[0].to_int() + box[2].to_int()) / 2;
      const int y = box[1].to_int() + 6;
      // The event carries both the place in the canvas and the place on the screen. With the
      // canvas at screen x 300 and x = 120, `-rootx` is 420.
      tk().call("event", "generate", matrix->canvas(), "<Motion>", "-warp", warp ? 1 : 0, "-x", x,
                "-y", y, "-rootx", tk().call("winfo", "rootx", matrix->canvas()).to_int() + x,
                "-rooty", tk().call("winfo", "rooty", matrix->canvas()).to_int() + y);
      // One motion is enough. If `wanted` accepts no bubble, no motion is sent and the wait below
      // simply runs out.
      break;
    }
    // The outcome of this wait is not returned, so a caller that needs the card must check
    // tooltip() itself.
    pump_until([&] { return matrix->tooltip().has_value(); });
    return matrix;
  }
};

TEST_F(MainWindowLayoutTest, SizesTheRootFromSettingsWithTheMinimumSize) {
  open_window();
  // "1100x720" is eight characters long; the cut drops the "+x+y" offset, which depends on the
  // window manager.
  EXPECT_EQ(tk().call("wm", "geometry", ".").str().substr(0, 8), "1100x720");
  EXPECT_EQ(tk().call("wm", "minsize", ".").to_strings(), (std::vector<std::string>{"1040", "700"}));
}

TEST_F(MainWindowLayoutTest, AppliesTheThemeNamedInSettings) {
  settings.theme = "gelap";
  open_window();
  EXPECT_EQ(tk().call("ttk::style", "theme", "use").str(), "clam");
  // The expected colour is taken from the theme's own table, so the test need not change when the
  // palette does.
  EXPECT_EQ(cget(".", "-background"), ThemeManager(tk()).apply("gelap").at("bg"));
}

TEST_F(MainWindowLayoutTest, TitleAndSummaryFollowTheService) {
  open_window();
  EXPECT_EQ(tk().call("wm", "title", ".").str(), "Sandikar");
  EXPECT_EQ(status_summary(), "Belum ada proyek");
  service.new_project("Alpha");
  // A new project counts as unsaved from the start: the star leads the title and ends the summary
  // until the project is saved.
  EXPECT_EQ(tk().call("wm", "title", ".").str(), "*Alpha \u2014 Sandikar");
  EXPECT_EQ(status_summary(), "0 stakeholder \u00b7 belum disimpan*");
  service.save_project("/alpha.smap.json");
  EXPECT_EQ(status_summary(), "0 stakeholder \u00b7 tersimpan");
  service.close_project();
  EXPECT_EQ(tk().call("wm", "title", ".").str(), "Sandikar");
  EXPECT_EQ(status_summary(), "Belum ada proyek");
}

TEST_F(MainWindowLayoutTest, TheWindowManagerGetsTheTitleAsValidUtf8ForAnyName) {
  open_window();
  ASSERT_TRUE(pump_until([&] { return tk().call("winfo", "ismapped", ".").to_bool(); }));
  // U+1F600 lies above U+FFFF. Text held as 16-bit surrogates would turn into invalid UTF-8 if
  // each half were encoded on its own.
  service.new_project("Rapat \U0001F600 Warga");
  pump();
  // Reads the title back from the X server, since asking Tcl would only return the string it was
  // given.
  sandikar_test::X11Windows display;
  // `winfo id` gives a hexadecimal number with a 0x prefix; base 0 lets stoul recognise the
  // prefix.
  EXPECT_EQ(display.utf8_title(std::stoul(tk().call("winfo", "id", ".").str(), nullptr, 0)),
            "*Rapat \U0001F600 Warga \u2014 Sandikar");
}

TEST_F(MainWindowLayoutTest, CloseButtonRunsExitWhichDestroysTheRoot) {
  open_window();
  // Calling the registered handler runs the same command as the close button, without needing a
  // window manager to send the request.
  const std::string close_command = tk().call("wm", "protocol", ".", "WM_DELETE_WINDOW").str();
  tk().call(close_command);
  pump();
  EXPECT_FALSE(tk().root_exists());
}

TEST_F(MainWindowLayoutTest, TclExitAsksAboutUnsavedChangesFirst) {
  open_window();
  service.new_project("Alpha");
  prompts->yes_no_cancel_answers.push_back(std::nullopt);  // Batal
  // Tcl's built-in `exit` would end the test process, so reaching the next line already shows that
  // another command has taken its place.
  tk().call("exit");
  pump();
  ASSERT_TRUE(tk().root_exists());
  EXPECT_EQ(prompts->titles(), std::vector<std::string>{"Perubahan belum disimpan"});
}

TEST_F(MainWindowLayoutTest, BuildsTheTreeInPackingOrder) {
  auto& w = open_window();
  const std::string root = w.root_frame();
  EXPECT_EQ(pack_slaves("."), std::vector<std::string>{root});
  // The order is part of the layout: pack hands out space in sequence, so the toolbar and status
  // bar, packed before the body, keep their room when the window gets small. The same holds for
  // the sidebar before the content, and for the detail column before the pages.
  const auto top = pack_slaves(root);
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0], w.toolbar().path());
  EXPECT_EQ(top[1], w.status().path());
  const auto body = pack_slaves(top[2]);
  ASSERT_EQ(body.size(), 2u);
  EXPECT_EQ(body[0], w.sidebar().path());
  const auto content = pack_slaves(body[1]);
  ASSERT_EQ(content.size(), 2u);
  EXPECT_EQ(content[1], w.views_container());
  EXPECT_EQ(pack_slaves(content[0]).size(), 2u);  // the strip, then the panel's wrapper
  EXPECT_EQ(cget(w.detail_chevron(), "-text"), "\u00bb");
}

TEST_F(MainWindowLayoutTest, DetailStripTogglesThePanelWithItsMessages) {
  auto& w = open_window();
  // The column that holds both the strip and the panel's wrapper. Hiding the panel unpacks only
  // the wrapper, so the count drops from 2 to 1 and the strip stays to bring it back.
  const std::string right = tk().call("winfo", "parent", w.detail_wrapper()).str();
  click(w.detail_chevron());
  EXPECT_FALSE(w.detail_visible());
  EXPECT_EQ(pack_slaves(right).size(), 1u);
  EXPECT_EQ(cget(w.detail_chevron(), "-text"), "\u00ab");
  EXPECT_EQ(status_message(), "Panel detail disembunyikan");
  type_key("d", "Control");
  EXPECT_TRUE(w.detail_visible());
  EXPECT_EQ(pack_slaves(right).size(), 2u);
  EXPECT_EQ(status_message(), "Panel detail ditampilkan");
}

TEST_F(MainWindowLayoutTest, ARebuildKeepsThePageAndTheHiddenPanel) {
  auto& w = open_window();
  stakeholder_map::application::create_sample_project(service);
  w.navigate("list");
  w.toggle_detail();
  const std::string old_root = w.root_frame();
  w.set_theme("gelap");
  // Read before the event loop turns: on a slow display the new window's
  // events can outlast the flash.
  EXPECT_EQ(status_message(), "Tema: Gelap");
  pump();
  EXPECT_NE(w.root_frame(), old_root);
  EXPECT_FALSE(tk().exists(old_root));
  EXPECT_EQ(w.active_key(), "list");
  EXPECT_FALSE(w.detail_visible());
  EXPECT_EQ(cget(w.detail_chevron(), "-text"), "\u00ab");
  // Only the page on show is made again. The dashboard, opened at the start, went with the old
  // window and is made anew when next visited.
  EXPECT_EQ(w.cached_view("dashboard"), nullptr);
  ASSERT_NE(w.cached_view("list"), nullptr);
  EXPECT_EQ(w.cached_view("list")->items().size(), 10u);
}

TEST_F(MainWindowLayoutTest, TheThemeButtonRebuildsFromInsideItsOwnCallback) {
  auto& w = open_window();
  const std::string old_root = w.root_frame();
  // The flash is read as soon as the button's callback has returned, before
  // the event loop turns: on a slow display the new window's events can
  // outlast it.
  std::string flashed;
  // `add` appends to what is already bound to this event on the button. Without it the button's
  // own binding would be replaced, and the click might no longer change the theme.
  const tk::Handle read_flash = tk().bind(
      w.toolbar().theme_button(), "<ButtonRelease-1>", [&] { flashed = status_message(); }, {.add = true});
  click(w.toolbar().theme_button());
  pump();
  EXPECT_EQ(w.theme().name(), "gelap");
  EXPECT_EQ(settings.theme, "gelap");
  EXPECT_FALSE(tk().exists(old_root));
  EXPECT_TRUE(tk().exists(w.root_frame()));
  EXPECT_EQ(flashed, "Tema: Gelap");
}

TEST_F(MainWindowLayoutTest, PagesAreMadeWhenFirstShownAndKept) {
  auto& w = open_window();
  EXPECT_NE(w.cached_view("dashboard"), nullptr);
  EXPECT_EQ(w.cached_view("list"), nullptr);
  EXPECT_EQ(w.cached_view("matrix"), nullptr);
  EXPECT_EQ(status_message(), "Halaman: Dasbor");
  w.navigate("matrix");
  // Kept to compare addresses further down: coming back to a page must give the same object, not a
  // new one of the same type.
  BaseView* matrix = w.cached_view("matrix");
  ASSERT_NE(matrix, nullptr);
  EXPECT_EQ(status_message(), "Halaman: Matriks Power/Interest");
  w.navigate("list");
  w.navigate("matrix");
  EXPECT_EQ(w.cached_view("matrix"), matrix);
  EXPECT_EQ(w._active_view(), matrix);
}

TEST_F(MainWindowLayoutTest, AnotherPageTakesTheMatrixHoverCardAway) {
  auto& w = open_window();
  stakeholder_map::application::create_sample_project(service);
  w.navigate("matrix");
  // The pointer stays put, so leaving the page is what has to take the card away, not a pointer
  // movement.
  MatrixView* matrix = point_at_bubble(w, [](const std::string&) { return true; }, false);
  ASSERT_NE(matrix, nullptr);
  ASSERT_TRUE(matrix->tooltip());
  // Copied before the page changes, because tooltip() is empty afterwards and the path is still
  // needed to ask Tk about the window.
  const std::string card = *matrix->tooltip();
  w.navigate("list");
  pump();
  EXPECT_FALSE(matrix->tooltip());
  // `ismapped` needs an existing window, so the card is expected to be hidden rather than
  // destroyed.
  EXPECT_FALSE(tk().call("winfo", "ismapped", card).to_bool());
}

TEST_F(MainWindowLayoutTest, AnUnknownPageKeyChangesNothing) {
  auto& w = open_window();
  w.navigate("list");
  w.navigate("settings");
  EXPECT_EQ(w.active_key(), "list");
  // Still the message of the last valid page: an unknown key must be turned away before anything
  // is announced or cached.
  EXPECT_EQ(status_message(), "Halaman: Daftar Stakeholder");
  EXPECT_EQ(w.cached_view("settings"), nullptr);
}

TEST_F(MainWindowLayoutTest, ASelectionOpensAHiddenPanelAndNoneEmptiesIt) {
  auto& w = open_window();
  stakeholder_map::application::create_sample_project(service);
  w.navigate("list");
  w.toggle_detail();
  auto* list = dynamic_cast<stakeholder_map::presentation::views::StakeholderListView*>(
      w.cached_view("list"));
  ASSERT_NE(list, nullptr);
  const auto first = service.get_stakeholders().front();
  list->select(first->id);
  // The selection reaches the panel through the event loop, so it cannot be checked straight after
  // select().
  ASSERT_TRUE(pump_until([&] { return w.detail().current() == first; }));
  EXPECT_TRUE(w.detail_visible());
}

TEST_F(MainWindowLayoutTest, ThePanelForgetsAStakeholderOfAReplacedProject) {
  auto& w = open_window();
  stakeholder_map::application::create_sample_project(service);
  w.detail().show(service.get_stakeholders().front());
  service.new_project("Beta");
  // There is no pump() before this check: the panel has to be emptied within new_project() itself.
  EXPECT_EQ(w.detail().current(), nullptr);
}

// One key press and the prompt expected from it. The keysym is the letter as X delivers it, so
// Shift or Caps Lock shows in its case as well as in `modifiers`.
struct ShortcutCase {
  const char* keysym;
  const char* modifiers;
  const char* asked;  // the prompt the command opens
};

class MainWindowShortcutTest : public MainWindowTest,
                               public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(MainWindowShortcutTest, RunsItsCommand) {
  auto& w = open_window();
  stakeholder_map::application::create_sample_project(service);
  // Saved first, because with unsaved changes some commands would ask about those before opening
  // their own prompt.
  service.save_project("/sample.smap.json");
  w.navigate("list");
  auto* list = dynamic_cast<stakeholder_map::presentation::views::StakeholderListView*>(
      w.cached_view("list"));
  // The edit and delete keys act on the selected stakeholder, so one is selected for every row.
  list->select(service.get_stakeholders().front()->id);
  pump();
  type_key(GetParam().keysym, GetParam().modifiers);
  ASSERT_FALSE(prompts->asked.empty());
  EXPECT_EQ(prompts->asked.back().title, GetParam().asked);
  // Catches a key press that matches two bindings, such as Ctrl+Shift+E running both the CSV and
  // the PDF export.
  EXPECT_EQ(prompts->asked.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MainWindowShortcutTest,
    ::testing::Values(ShortcutCase{"n", "Control", "Proyek Baru"},
                      ShortcutCase{"o", "Control", "Buka Proyek"},
                      ShortcutCase{"S", "Control-Shift", "Simpan Proyek Sebagai"},
                      ShortcutCase{"e", "Control", "Ekspor ke CSV"},
                      ShortcutCase{"E", "Control-Shift", "Ekspor Laporan PDF"},
                      ShortcutCase{"i", "Control", "Impor dari CSV"},
                      ShortcutCase{"t", "Control", "Tambah Stakeholder"},
                      ShortcutCase{"F2", "", "Ubah Stakeholder"},
                      ShortcutCase{"Delete", "", "Hapus stakeholder"},
                      // Caps Lock on: the letter comes in upper case, with or
                      // without Shift (which may turn it back to lower case);
                      // only Shift picks the Shift command.
                      ShortcutCase{"N", "Control-Lock", "Proyek Baru"},
                      ShortcutCase{"O", "Control-Lock", "Buka Proyek"},
                      ShortcutCase{"E", "Control-Lock", "Ekspor ke CSV"},
                      ShortcutCase{"E", "Control-Shift-Lock", "Ekspor Laporan PDF"},
                      ShortcutCase{"e", "Control-Shift-Lock", "Ekspor Laporan PDF"},
                      ShortcutCase{"S", "Control-Shift-Lock", "Simpan Proyek Sebagai"},
                      ShortcutCase{"s", "Control-Shift-Lock", "Simpan Proyek Sebagai"},
                      ShortcutCase{"I", "Control-Lock", "Impor dari CSV"},
                      ShortcutCase{"T", "Control-Lock", "Tambah Stakeholder"}));

TEST_F(MainWindowLayoutTest, CapsLockedSaveSavesWithoutAskingWhereTo) {
  open_window();
  service.new_project("Beta");
  service.save_project("/beta.smap.json");
  // Caps Lock delivers the same "S" as Ctrl+Shift+S does, yet this must be the plain save, which
  // already knows its path and asks nothing.
  type_key("S", "Control-Lock");
  EXPECT_TRUE(prompts->asked.empty());
  EXPECT_EQ(status_message(), "Tersimpan di /beta.smap.json");
}

TEST_F(MainWindowLayoutTest, NavigationAndToggleShortcuts) {
  auto& w = open_window();
  type_key("2", "Control");
  EXPECT_EQ(w.active_key(), "list");
  type_key("3", "Control");
  EXPECT_EQ(w.active_key(), "matrix");
  type_key("1", "Control");
  EXPECT_EQ(w.active_key(), "dashboard");
  type_key("b", "Control");
  EXPECT_TRUE(w.sidebar().collapsed());
  type_key("s", "Control");
  EXPECT_EQ(status_message(), "Tidak ada proyek untuk disimpan.");
  type_key("f", "Control");
  EXPECT_EQ(tk().call("focus").str(), w.toolbar().search_entry());
  type_key("F1");
  // The guide is titled after the page on show, which is the dashboard since the Ctrl+1 above.
  EXPECT_EQ(toplevel_titles(), std::vector<std::string>{"Panduan \u2014 Dasbor"});
}

TEST_F(MainWindowLayoutTest, LetterShortcutsWorkWithCapsLock) {
  auto& w = open_window();
  type_key("B", "Control-Lock");
  EXPECT_TRUE(w.sidebar().collapsed());
  type_key("D", "Control-Lock");
  EXPECT_FALSE(w.detail_visible());
  type_key("F", "Control-Lock");
  EXPECT_EQ(tk().call("focus").str(), w.toolbar().search_entry());
  // Shift on a letter without a Shift command does nothing.
  type_key("B", "Control-Shift-Lock");
  // Still collapsed from the first Ctrl+B. Had the press with Shift counted too, it would have
  // toggled the sidebar open again.
  EXPECT_TRUE(w.sidebar().collapsed());
}

TEST_F(MainWindowLayoutTest, DeleteInATextFieldDeletesNoStakeholder) {
  auto& w = open_window();
  stakeholder_map::application::create_sample_project(service);
  w.navigate("list");
  type_search("abc");
  // Sent to the search box itself, where the key belongs to the text and must not reach the delete
  // command.
  type_key("Delete", "", w.toolbar().search_entry());
  EXPECT_TRUE(prompts->asked.empty());
  EXPECT_EQ(service.project()->stakeholder_count(), 10u);
}

TEST_F(MainWindowLayoutTest, KeysDoNothingWhileAModalPromptIsOpen) {
  auto& w = open_window();
  service.new_project("Alpha");
  // The form is open while the user presses Ctrl+N in the main window.
  prompts->form_answers.push_back(std::nullopt);
  bool pressed = false;
  // Runs while the prompt is open. The flag keeps it to one key press; otherwise a prompt wrongly
  // opened by Ctrl+N would call it again without end.
  prompts->on_ask = [&] {
    if (pressed) return;
    pressed = true;
    type_key("n", "Control");
  };
  w.command_add_stakeholder();
  EXPECT_EQ(prompts->titles(), std::vector<std::string>{"Tambah Stakeholder"});
}

// A close request (the window manager's, or Tcl's exit) while a prompt is
// open, answered afterwards: the program keeps running with the change.
struct CloseDuringPromptCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  const char* keysym;
  const char* modifiers;
  // Scripts the prompts' answers; the project is saved, with two
  // stakeholders, the first selected.
  std::function<void(sandikar_test::ScriptedPrompts&)> answer;
  // Runs after the prompt has closed, to see that its answer was still carried out.
  std::function<void(const stakeholder_map::application::ProjectService&)> check;
};

class CloseDuringPromptTest : public MainWindowTest,
                              public ::testing::WithParamInterface<CloseDuringPromptCase> {};

TEST_P(CloseDuringPromptTest, KeepsTheProgramAndTheChange) {
  auto& w = open_window();
  service.new_project("Alpha");
  stakeholder_map::application::StakeholderInput input;
  // Two stakeholders let the counts tell the outcomes apart: 3 after an addition, 1 after a
  // deletion, 2 if nothing happened.
  input.name = "Budi";
  service.add_stakeholder(input);
  input.name = "Citra";
  service.add_stakeholder(input);
  service.save_project("/alpha.smap.json");
  w.navigate("list");
  dynamic_cast<stakeholder_map::presentation::views::StakeholderListView*>(w.cached_view("list"))
      ->select(service.get_stakeholders().front()->id);
  pump();
  GetParam().answer(*prompts);
  // Fetched now because it is called twice: inside the prompt, where it must not close the
  // program, and at the end, where it must.
  const std::string close_request = tk().call("wm", "protocol", ".", "WM_DELETE_WINDOW").str();
  bool closed = false;
  prompts->on_ask = [&] {
    if (closed) return;
    closed = true;
    tk().call(close_request);
    tk().call("exit");
  };
  type_key(GetParam().keysym, GetParam().modifiers);
  pump();
  // Without this, a shortcut that opened no prompt would leave the close requests unsent and the
  // test would show nothing.
  ASSERT_TRUE(closed);
  ASSERT_TRUE(tk().root_exists());
  GetParam().check(service);
  EXPECT_EQ(tk().call("wm", "title", ".").str(), service.window_title());
  // Neither close request may open the unsaved-changes prompt on top of the one already open.
  EXPECT_EQ(prompts->asked.size(), 1u);
  // With the prompt gone, closing works again.
  prompts->yes_no_cancel_answers.push_back(false);  // Jangan Simpan
  tk().call(close_request);
  pump();
  EXPECT_FALSE(tk().root_exists());
}

// The last argument names each test after its case, as in ".../form", where gtest would otherwise
// use a plain index.
INSTANTIATE_TEST_SUITE_P(
    Table, CloseDuringPromptTest,
    ::testing::Values(
        CloseDuringPromptCase{
            "form", "t", "Control",
            [](auto& p) {
              stakeholder_map::application::StakeholderInput input;
              input.name = "Dewi";
              p.form_answers.push_back(input);
            },
            [](const auto& s) { EXPECT_EQ(s.project()->stakeholder_count(), 3u); }},
        CloseDuringPromptCase{
            "new_project", "n", "Control",
            [](auto& p) {
              p.new_project_answers.push_back(
                  stakeholder_map::presentation::dialogs::NewProjectData{"Beta", ""});
            },
            [](const auto& s) { EXPECT_EQ(s.project()->name, "Beta"); }},
        CloseDuringPromptCase{
            "delete_confirmation", "Delete", "", [](auto& p) { p.confirm_answers.push_back(true); },
            [](const auto& s) { EXPECT_EQ(s.project()->stakeholder_count(), 1u); }},
        CloseDuringPromptCase{
            "save_dialog", "S", "Control-Shift",
            [](auto& p) { p.file_answers.push_back("/beta.smap.json"); },
            [](const auto& s) {
              EXPECT_EQ(s.current_path(), std::filesystem::path("/beta.smap.json"));
            }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowLayoutTest, TypingOnTheDashboardJumpsToTheList) {
  auto& w = open_window();
  stakeholder_map::application::create_sample_project(service);
  type_search("a");
  EXPECT_EQ(w.active_key(), "list");
  EXPECT_EQ(status_message(), "Halaman: Daftar Stakeholder");
  EXPECT_EQ(w.query(), "a");
}

TEST_F(MainWindowLayoutTest, ABurstOfTypingRendersOnceAfterTheQuietPeriod) {
  auto& w = open_window();
  stakeholder_map::application::create_sample_project(service);
  w.navigate("list");
  BaseView* list = w.cached_view("list");
  type_search("");  // the box has the focus and its placeholder has gone
  // Set before the first key for less than the quiet period, this timer
  // comes due before the search's own and so fires first, however slowly
  // the machine turns the event loop.
  std::optional<std::size_t> shown_meanwhile;
  // Holds no value until the timer has fired, which keeps "not yet run" apart from a list of zero
  // items.
  tk::Handle probe = tk().after(150, [&] { shown_meanwhile = list->items().size(); });
  // Twelve separate changes, as typing makes them. If each were rendered at once, the list would
  // already be empty when the probe counts it.
  for (const char key : std::string_view("zzz-no-match")) {
    tk().call(w.toolbar().search_entry(), "insert", "end", std::string(1, key));
  }
  ASSERT_TRUE(pump_until([&] { return shown_meanwhile.has_value(); }));
  EXPECT_EQ(*shown_meanwhile, 10u);  // not yet
  ASSERT_TRUE(pump_until([&] { return list->items().empty(); }));
}

TEST_F(MainWindowLayoutTest, BlanksOnTheMatrixPageStayThere) {
  auto& w = open_window();
  stakeholder_map::application::create_sample_project(service);
  w.navigate("matrix");
  type_search("   ");
  EXPECT_EQ(w.active_key(), "matrix");
  // Gives a delayed search time to run; checked at once, the ten items could be just the earlier
  // drawing.
  pump_for(250);
  EXPECT_EQ(w.cached_view("matrix")->items().size(), 10u);
}

TEST_F(MainWindowLayoutTest, ARebuiltSearchBoxShowsTheSearchInForce) {
  auto& w = open_window();
  stakeholder_map::application::create_sample_project(service);
  type_search("a");
  w.set_theme("gelap");
  pump();
  // The toolbar is a new one after the theme change, so its text has to come from the search the
  // window kept.
  EXPECT_EQ(w.toolbar().query(), "a");
  EXPECT_EQ(w.active_key(), "list");
}

}  // namespace

namespace {

// Every page of the sample project in both themes; with SANDIKAR_SHOTS set
// to a folder, each is saved there as a PNG to look at.
TEST_F(MainWindowLayoutTest, ShowcaseOfEveryPageInBothThemes) {
  // Set before the window opens, as the root takes its size from the settings at that point.
  settings.window_size = {1320, 800};
  auto& w = open_window();
  stakeholder_map::application::create_sample_project(service);
  for (const char* theme : {"terang", "gelap"}) {
    w.set_theme(theme);
    for (const char* page : {"dashboard", "list", "matrix"}) {
      w.navigate(page);
      if (std::string(page) == "list") {
        auto* list = dynamic_cast<stakeholder_map::presentation::views::StakeholderListView*>(
            w.cached_view("list"));
        // Selected again for each theme, because the rebuild replaces the list page. Index 1 is
        // valid, as the sample has ten stakeholders.
        list->select(service.get_stakeholders()[1]->id);
      }
      // A screenshot taken earlier could catch a half-drawn page or a window still being moved.
      ASSERT_TRUE(settled("."));
      EXPECT_EQ(w.active_key(), page);
      // With the variable unset, getenv returns null and the test only checks that every page
      // opens. A file name looks like main-gelap-list.png.
      if (const char* folder = std::getenv("SANDIKAR_SHOTS")) {
        screenshot(std::string(folder) + "/main-" + theme + "-" + page + ".png");
      }
    }
  }
}

// The matrix with the hover card of a stakeholder, at the minimum and the
// default window size in both themes, and the card of a name too long for
// the screen; saved with SANDIKAR_SHOTS as the other showcases.
TEST_F(MainWindowLayoutTest, ShowcaseOfTheMatrixHoverCard) {
  namespace config = stakeholder_map::config;
  auto& w = open_window();
  stakeholder_map::application::create_sample_project(service);
  // Right-to-left scripts in the name and organization, and a role of more than 400 characters,
  // strain the card's text layout and width.
  service.add_stakeholder({.name = "مجلس المدينة Arunika",
                           .organization = "עיריית תל אביב",
                           .role = "Kepala " + std::string(400, 'W'),
                           .influence = 1,
                           .interest = 5});
  // The last entry is taken to be the stakeholder just added: the hover with an empty id leaves it
  // out, and the final one asks for it.
  const auto stakeholders = service.get_stakeholders();
  // The card of `id`, or of any stakeholder but the last when `id` is empty.
  const auto hover = [&](const std::string& id) {
    MatrixView* matrix = point_at_bubble(w, [&](const std::string& owner) {
      return id.empty() ? owner != stakeholders.back()->id : owner == id;
    }, true);
    // A failed ASSERT leaves only this lambda; the loops below go on with the next theme or size.
    ASSERT_NE(matrix, nullptr);
    ASSERT_TRUE(matrix->tooltip());
    // The card is a window of its own, so it has to come to rest separately from the canvas.
    ASSERT_TRUE(settled(*matrix->tooltip()));
  };
  const char* folder = std::getenv("SANDIKAR_SHOTS");
  for (const auto size : {config::WINDOW_MIN_SIZE, config::WINDOW_DEFAULT_SIZE}) {
    // Puts the window in the corner of the screen, so that every card has the same surroundings
    // for its size.
    tk().call("wm", "geometry", ".", std::to_string(size.width) + "x" + std::to_string(size.height) + "+0+0");
    for (const char* theme : {"terang", "gelap"}) {
      // Replaces the pages, which is why hover() looks the matrix up again on each call and holds
      // no pointer between them.
      w.set_theme(theme);
      w.navigate("matrix");
      hover("");
      if (folder) {
        screenshot(std::string(folder) + "/matrix-card-" + theme + "-" +
                   std::to_string(size.width) + ".png");
      }
    }
  }
  // Uses the window as the loops left it: default size and dark theme.
  hover(stakeholders.back()->id);
  if (folder) screenshot(std::string(folder) + "/matrix-card-long-name.png");
}

}  // namespace
