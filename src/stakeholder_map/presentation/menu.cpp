/*
 * Keeps the menu's fixed layout as data and turns it into Tk menus. The constructor makes only the
 * empty bar and a store for its commands; build() then walks the layout, build_cascade recursing
 * into submenus, while _add ties each entry to the command table by its key. The store hangs on
 * the bar's window and not on the builder, so entries keep working after the builder has gone.
 */
#include "stakeholder_map/presentation/menu.hpp"

#include <memory>

#include "stakeholder_map/config/constants.hpp"

namespace stakeholder_map::presentation {

namespace {

MenuItem entry(std::string label, std::string key, std::string accelerator = {}) {
  return {std::move(label), std::move(key), std::move(accelerator)};
}

// With key and submenu both empty, build_cascade draws this as a separator line.
const MenuItem SEPARATOR{};

// The generated commands of one menu tree, owned by its top menu's window.
struct EntryCommands {
  std::string window;
  std::vector<tk::Handle> handles;
  const std::string& path() const { return window; }
};

}  // namespace

const std::vector<MenuCascade>& menu_layout() {
  // Built on the first call and kept for the rest of the run, so callers may hold the reference.
  static const std::vector<MenuCascade> layout{
      {"Berkas",
       {entry("Proyek Baru", "new_project", "Ctrl+N"), entry("Buka Proyek\u2026", "open_project", "Ctrl+O"),
        entry("Muat Contoh", "load_sample"), SEPARATOR, entry("Simpan", "save", "Ctrl+S"),
        entry("Simpan Sebagai\u2026", "save_as", "Ctrl+Shift+S"), SEPARATOR,
        entry("Tutup Proyek", "close_project"), entry("Impor dari CSV\u2026", "import_csv", "Ctrl+I"),
        entry("Ekspor ke CSV\u2026", "export_csv", "Ctrl+E"),
        entry("Ekspor Laporan PDF\u2026", "export_report", "Ctrl+Shift+E"), SEPARATOR,
        entry("Keluar", "exit", "Alt+F4")}},
      {"Ubah",
       {entry("Tambah Stakeholder", "add_stakeholder", "Ctrl+T"),
        entry("Ubah Stakeholder", "edit_stakeholder", "F2"),
        entry("Hapus Stakeholder", "delete_stakeholder", "Del"), SEPARATOR,
        entry("Cari\u2026", "focus_search", "Ctrl+F")}},
      {"Tampilan",
       {entry("Dasbor", "view_dashboard", "Ctrl+1"), entry("Daftar Stakeholder", "view_list", "Ctrl+2"),
        entry("Matriks Power/Interest", "view_matrix", "Ctrl+3"), SEPARATOR,
        entry("Panel Detail (buka/tutup)", "toggle_detail", "Ctrl+D"), SEPARATOR,
        MenuItem{"Tema", {}, {}, {entry("Terang", "theme_light"), entry("Gelap", "theme_dark")}}}},
      {"Alat", {entry("Statistik Proyek", "show_statistics"), entry("Preferensi\u2026", "preferences")}},
      {"Bantuan",
       {entry("Panduan Halaman", "show_guide", "F1"), SEPARATOR,
        entry("Periksa Pembaruan\u2026", "check_update"), entry("Lisensi\u2026", "show_license"),
        entry("Tentang " + std::string(config::APP_NAME), "show_about")}},
  };
  return layout;
}

MenuBar::MenuBar(tk::Interp& tk, std::string_view root, const CommandTable& commands)
    : tk_(tk), root_(root), commands_(commands), menu_(tk.child_path(root, "menubar")) {
  tk.call("menu", menu_);
  auto owned = std::make_unique<EntryCommands>();
  owned->window = menu_;
  // The pointer reaches into the heap object just handed over, so it stays valid when `owned`
  // goes, but only as long as the bar's window does.
  entry_commands_ = &tk.own(std::move(owned)).handles;
}

std::string MenuBar::build() {
  for (const MenuCascade& cascade : menu_layout()) build_cascade(menu_, cascade.label, cascade.items);
  return menu_;
}

std::string_view MenuBar::version() { return config::APP_VERSION; }

void MenuBar::build_cascade(std::string_view parent, const std::string& label,
                            const std::vector<MenuItem>& items) {
  // Sibling cascades all ask for the same name, so this relies on child_path giving a different
  // path each time.
  const std::string menu = tk_.child_path(parent, "cascade");
  // Tk's default would put a dashed tear-off line above the first entry.
  tk_.call("menu", menu, "-tearoff", 0);
  for (const MenuItem& item : items) {
    // The submenu test must come first: "Tema" has an empty key too and would otherwise be drawn
    // as a separator.
    if (!item.submenu.empty()) {
      build_cascade(menu, item.label, item.submenu);
    } else if (item.key.empty()) {
      tk_.call(menu, "add", "separator");
    } else {
      _add(menu, item);
    }
  }
  // Added to the parent at this point of the walk, a submenu keeps its place among its siblings:
  // "Tema" lands after the last separator of "Tampilan".
  tk_.call(parent, "add", "cascade", "-label", label, "-menu", menu);
}

void MenuBar::_add(std::string_view parent, const MenuItem& item) {
  std::vector<tk::Obj> words{parent, "add", "command", "-label", item.label};
  // Tk only displays this text; it binds no key.
  if (!item.accelerator.empty()) words.insert(words.end(), {"-accelerator", item.accelerator});
  if (const Command* command = find_command(commands_, item.key)) {
    // Tied to the bar menu even for an entry in a nested cascade, so all handles share one owner
    // and one lifetime.
    entry_commands_->push_back(tk_.command(*command, menu_));
    words.insert(words.end(), {"-command", entry_commands_->back().name()});
  } else {
    // A key the table lacks leaves a greyed entry, so the menu keeps its shape.
    words.insert(words.end(), {"-state", "disabled"});
  }
  tk_.call_words(words);
}

}  // namespace stakeholder_map::presentation
