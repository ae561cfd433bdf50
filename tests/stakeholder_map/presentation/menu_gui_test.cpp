/*
 * Builds the menu bar in a live Tk interpreter and reads it back through Tk's own menu commands,
 * so the tests see what Tk holds rather than what the builder intended. A command table made from
 * KEYS goes into MenuBar, the built menu is walked recursively into Line records, and these are
 * compared with EXPECTED. Invoking an entry records its key in the fixture, which ties each
 * visible entry to its command. KEYS and the command lines of EXPECTED must stay in the same
 * order, because the tests match them by position.
 */
#include "stakeholder_map/presentation/menu.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "stakeholder_map/config/constants.hpp"
#include "support/tk_fixture.hpp"

namespace {

using namespace stakeholder_map::presentation;

// One line of the built menu as Tk reports it.
struct Line {
  std::string cascade;  // "Tampilan/Tema" inside the submenu
  std::string type;     // command, separator or cascade
  std::string label;
  std::string accelerator;
  bool operator==(const Line&) const = default;
};

// Lets GoogleTest print readable lines when a comparison of menus fails.
std::ostream& operator<<(std::ostream& out, const Line& l) {
  return out << l.cascade << " | " << l.type << " | " << l.label << " | " << l.accelerator;
}

// The order is that of the walk: a submenu's lines come before the cascade line that opens it, so
// both themes precede "Tema". The top-level menus have no cascade line of their own and appear
// only as the first field.
const std::vector<Line> EXPECTED{
    {"Berkas", "command", "Proyek Baru", "Ctrl+N"},
    {"Berkas", "command", "Buka Proyek\u2026", "Ctrl+O"},
    {"Berkas", "command", "Muat Contoh", ""},
    {"Berkas", "separator", "", ""},
    {"Berkas", "command", "Simpan", "Ctrl+S"},
    {"Berkas", "command", "Simpan Sebagai\u2026", "Ctrl+Shift+S"},
    {"Berkas", "separator", "", ""},
    {"Berkas", "command", "Tutup Proyek", ""},
    {"Berkas", "command", "Impor dari CSV\u2026", "Ctrl+I"},
    {"Berkas", "command", "Ekspor ke CSV\u2026", "Ctrl+E"},
    {"Berkas", "command", "Ekspor Laporan PDF\u2026", "Ctrl+Shift+E"},
    {"Berkas", "separator", "", ""},
    {"Berkas", "command", "Keluar", "Alt+F4"},
    {"Ubah", "command", "Tambah Stakeholder", "Ctrl+T"},
    {"Ubah", "command", "Ubah Stakeholder", "F2"},
    {"Ubah", "command", "Hapus Stakeholder", "Del"},
    {"Ubah", "separator", "", ""},
    {"Ubah", "command", "Cari\u2026", "Ctrl+F"},
    {"Tampilan", "command", "Dasbor", "Ctrl+1"},
    {"Tampilan", "command", "Daftar Stakeholder", "Ctrl+2"},
    {"Tampilan", "command", "Matriks Power/Interest", "Ctrl+3"},
    {"Tampilan", "separator", "", ""},
    {"Tampilan", "command", "Panel Detail (buka/tutup)", "Ctrl+D"},
    {"Tampilan", "separator", "", ""},
    {"Tampilan/Tema", "command", "Terang", ""},
    {"Tampilan/Tema", "command", "Gelap", ""},
    {"Tampilan", "cascade", "Tema", ""},
    {"Alat", "command", "Statistik Proyek", ""},
    {"Alat", "command", "Preferensi\u2026", ""},
    {"Bantuan", "command", "Panduan Halaman", "F1"},
    {"Bantuan", "separator", "", ""},
    {"Bantuan", "command", "Periksa Pembaruan\u2026", ""},
    {"Bantuan", "command", "Lisensi\u2026", ""},
    {"Bantuan", "command", "Tentang Sandikar", ""},
};

// The keys in the order of the command entries above.
const std::vector<std::string> KEYS{
    "new_project",    "open_project",     "load_sample",        "save",          "save_as",
    "close_project",  "import_csv",       "export_csv",         "export_report", "exit",
    "add_stakeholder", "edit_stakeholder", "delete_stakeholder", "focus_search",  "view_dashboard",
    "view_list",      "view_matrix",      "toggle_detail",      "theme_light",   "theme_dark",
    "show_statistics", "preferences",     "show_guide",         "check_update",  "show_license",
    "show_about"};

class MenuBarTest : public sandikar_test::TkTest {
 protected:
  // A table whose every command records its key in invoked_.
  CommandTable table_without(const std::set<std::string>& missing) {
    CommandTable table;
    for (const auto& key : KEYS) {
      // A missing key is left out of the table altogether; a key with an empty command is a
      // separate case with its own test. The lambda copies the key because the loop variable is
      // gone by the time the command runs, and it holds the fixture's address, so it must not run
      // after the test ends.
      if (!missing.contains(key)) table[key] = [this, key] { invoked_.push_back(key); };
    }
    return table;
  }

  // The index is Tk's own and counts separators too, so it differs from the position in the list
  // of commands: "Simpan" has index 4 in its menu but position 3 in the list.
  struct Entry {
    std::string menu;
    int index;
  };

  // Walks the built menu: every line, and where each command entry is.
  std::vector<Line> lines(const std::string& menu, const std::string& name, std::vector<Entry>& commands) {
    std::vector<Line> out;
    // Tk answers with the index of the last entry, not with a count, hence the inclusive loop
    // bound.
    const int last = tk().call(menu, "index", "end").to_int();
    for (int i = 0; i <= last; ++i) {
      const std::string type = tk().call(menu, "type", i).str();
      if (type == "tearoff") continue;  // the bar's own, which a menu bar never shows
      // Separators are handled before the label is read, since Tk raises an error when asked for
      // the label of one.
      if (type == "separator") {
        out.push_back({name, type, "", ""});
        continue;
      }
      const std::string label = tk().call(menu, "entrycget", i, "-label").str();
      if (type == "cascade") {
        const std::string sub = tk().call(menu, "entrycget", i, "-menu").str();
        EXPECT_EQ(cget(sub, "-tearoff"), "0") << label;
        const std::string inner = name.empty() ? label : name + "/" + label;
        // The recursion appends to the same command list, so entries of a submenu take their place
        // between those of the parent menu, as KEYS expects.
        for (auto& line : lines(sub, inner, commands)) out.push_back(line);
        // The name is empty only at the level of the bar, which keeps the top-level cascades out
        // of the result. Deeper down the names join up, as in "Tampilan/Tema".
        if (!name.empty()) out.push_back({name, type, label, ""});
        continue;
      }
      commands.push_back({menu, i});
      out.push_back({name, type, label, tk().call(menu, "entrycget", i, "-accelerator").str()});
    }
    return out;
  }

  std::vector<std::string> states(const std::vector<Entry>& commands) {
    std::vector<std::string> out;
    for (const auto& [menu, i] : commands) out.push_back(tk().call(menu, "entrycget", i, "-state").str());
    return out;
  }

  std::vector<std::string> invoked_;
};

TEST_F(MenuBarTest, FullTableGivesEveryEntryActiveInItsPlace) {
  const CommandTable table = table_without({});
  const std::string bar = MenuBar(tk(), ".", table).build();
  std::vector<Entry> commands;
  EXPECT_EQ(lines(bar, "", commands), EXPECTED);
  ASSERT_EQ(commands.size(), 26u);
  EXPECT_EQ(states(commands), std::vector<std::string>(26, "normal"));
  // Each entry runs its own command, and the builder is long gone.
  for (const auto& [menu, i] : commands) tk().call(menu, "invoke", i);
  // Equality of the whole list shows that each entry ran its own command exactly once, with none
  // swapped.
  EXPECT_EQ(invoked_, KEYS);
}

TEST_F(MenuBarTest, MissingKeysGreyTheirEntriesOutAndKeepTheAccelerators) {
  const std::set<std::string> all(KEYS.begin(), KEYS.end());
  // One round with nothing available and one with only the last three keys missing, so that
  // greying out is shown to work per entry. The first round's bar is not destroyed here before the
  // second is built.
  for (const auto& missing : {all, std::set<std::string>{"check_update", "show_license", "show_about"}}) {
    const CommandTable table = table_without(missing);
    const std::string bar = MenuBar(tk(), ".", table).build();
    std::vector<Entry> commands;
    EXPECT_EQ(lines(bar, "", commands), EXPECTED);
    // Stops the test before the loop below could index past the end of a shorter list.
    ASSERT_EQ(commands.size(), KEYS.size());
    for (std::size_t i = 0; i < KEYS.size(); ++i) {
      const auto& [menu, index] = commands[i];
      EXPECT_EQ(tk().call(menu, "entrycget", index, "-state").str(),
                missing.contains(KEYS[i]) ? "disabled" : "normal")
          << KEYS[i];
      // A greyed entry must also carry no command, not merely look disabled.
      if (missing.contains(KEYS[i])) {
        EXPECT_EQ(tk().call(menu, "entrycget", index, "-command").str(), "");
      }
    }
  }
}

TEST_F(MenuBarTest, EmptyCommandsCountAsMissingAndUnknownKeysAreIgnored) {
  CommandTable table = table_without({});
  // The key stays in the table but its command is empty, so looking up the key alone would not be
  // enough to call the entry available.
  table["save"] = nullptr;
  // Fails the test if anything ever runs it; the table may hold keys that no entry uses.
  table["no_such_key"] = [] { FAIL(); };
  const std::string bar = MenuBar(tk(), ".", table).build();
  std::vector<Entry> commands;
  // Only the collected commands matter here; the returned lines are dropped.
  lines(bar, "", commands);
  std::vector<std::string> expected(26, "normal");
  // Positions count command entries only: three entries come before this one, and the separator is
  // skipped.
  expected[3] = "disabled";  // "Simpan"
  EXPECT_EQ(states(commands), expected);
}

// The root window carries the menu: its entries work through the bar Tk
// shows, and the menus' commands go with the menus.
TEST_F(MenuBarTest, AttachedToTheRootAndGoneWithIt) {
  const CommandTable table = table_without({});
  const auto generated = [&] { return tk().call("info", "commands", "::sandikar::*").to_strings().size(); };
  // Taken before the build, so commands already registered under this namespace do not disturb the
  // comparisons.
  const std::size_t before = generated();
  const std::string bar = MenuBar(tk(), ".", table).build();
  // At least one Tcl command per menu entry; the build may register more.
  EXPECT_GE(generated(), before + 26);
  tk().call(".", "configure", "-menu", bar);
  pump();
  EXPECT_EQ(cget(".", "-menu"), bar);
  std::vector<Entry> commands;
  lines(bar, "", commands);
  tk().call(commands.front().menu, "invoke", commands.front().index);
  EXPECT_EQ(invoked_, std::vector<std::string>{"new_project"});
  // The root lets go of the menu before it is destroyed, so the window is not left naming a menu
  // that is gone.
  tk().call(".", "configure", "-menu", "");
  tk().call("destroy", bar);
  // Back to the exact starting count: a command left behind by a destroyed menu would add up with
  // every rebuild.
  EXPECT_EQ(generated(), before);
}

TEST_F(MenuBarTest, VersionIsTheProgramsVersion) {
  EXPECT_EQ(MenuBar::version(), stakeholder_map::config::APP_VERSION);
  // Two empty strings would pass the comparison above.
  EXPECT_FALSE(MenuBar::version().empty());
}

}  // namespace
