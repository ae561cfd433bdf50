#include "stakeholder_map/presentation/dialogs/page_guide_dialog.hpp"

#include <utility>

#include "stakeholder_map/presentation/dialogs/placement.hpp"
#include "stakeholder_map/presentation/icons.hpp"
#include "stakeholder_map/presentation/widgets.hpp"

namespace stakeholder_map::presentation::dialogs {

int wheel_scroll_units(int delta) { return static_cast<int>(-delta / 120.0); }

GuideCellStyle guide_cell_style(int row, int column, const Palette& colors) {
  if (row == 0) return {colors.primary, "#ffffff", true, 0, "w"};
  const std::string_view background = row % 2 == 1 ? colors.surface : colors.surface_alt;
  if (column == 0) return {background, colors.text, true, 110, "nw"};
  return {background, colors.text, false, 340, "nw"};
}

namespace {

// The parts of one guide window.
struct GuideWindow {
  std::string top, canvas, scroll, inner, item;
};

// Registers a binding or command that lives exactly as long as the window it
// is tied to. The callables capture only the interpreter and window paths.
void keep(tk::Handle handle) { handle.release(); }

// A command that hands its arguments on to `widget subcommand ...`, for the
// scroll links between the canvas and the scrollbar. It dies with `owner`.
std::string forwarder(tk::Interp& tk, const std::string& widget, const char* subcommand,
                      const std::string& owner) {
  tk::Handle handle = tk.command(
      [&tk, widget, subcommand](const tk::Args& args) {
        std::vector<tk::Obj> words{widget, subcommand};
        words.insert(words.end(), args.begin(), args.end());
        tk.call_words(words);
      },
      owner);
  const std::string name = handle.name();
  keep(std::move(handle));
  return name;
}

GuideWindow build_scroller(tk::Interp& tk, std::string_view parent, const Palette& c,
                           const std::string& title) {
  GuideWindow w;
  w.top = tk.child_path(parent, "guide");
  w.canvas = w.top + ".canvas";
  w.scroll = w.top + ".scroll";
  w.inner = w.canvas + ".inner";
  tk.call("toplevel", w.top, "-background", c.bg);
  tk.call("wm", "title", w.top, title);
  tk.call("wm", "transient", w.top, tk.call("winfo", "toplevel", parent));
  tk.call("wm", "geometry", w.top, "800x660");
  tk.call("wm", "minsize", w.top, 700, 480);
  tk.call("canvas", w.canvas, "-background", c.bg, "-highlightthickness", 0);
  tk.call("ttk::scrollbar", w.scroll, "-orient", "vertical", "-command",
          forwarder(tk, w.canvas, "yview", w.top));
  tk.call("frame", w.inner, "-background", c.bg);
  w.item = tk.call(w.canvas, "create", "window", 0, 0, "-anchor", "nw", "-window", w.inner).str();
  tk.call(w.canvas, "configure", "-yscrollcommand", forwarder(tk, w.scroll, "set", w.top));
  tk.call("pack", w.canvas, "-side", "left", "-fill", "both", "-expand", 1, "-padx",
          tk::list(18, 0), "-pady", 14);
  tk.call("pack", w.scroll, "-side", "right", "-fill", "y", "-pady", 14);
  return w;
}

void bind_scrolling(tk::Interp& tk, const GuideWindow& w) {
  keep(tk.bind(w.inner, "<Configure>", [&tk, canvas = w.canvas] {
    tk.call(canvas, "configure", "-scrollregion", tk.call(canvas, "bbox", "all"));
  }));
  keep(tk.bind(w.canvas, "<Configure>", {"%w"},
               [&tk, canvas = w.canvas, item = w.item](const tk::Args& width) {
                 tk.call(canvas, "itemconfigure", item, "-width", width.at(0));
               }));
  const auto scroll_by = [&tk, canvas = w.canvas](int units) {
    tk.call(canvas, "yview", "scroll", units, "units");
  };
  // The binding sits on the toplevel, so the wheel scrolls the guide over any
  // of its widgets. X11 reports wheel notches as buttons 4 and 5.
  keep(tk.bind(w.top, "<MouseWheel>", {"%D"}, [scroll_by](const tk::Args& delta) {
    scroll_by(wheel_scroll_units(std::stoi(delta.at(0))));
  }));
  keep(tk.bind(w.top, "<Button-4>", [scroll_by] { scroll_by(-1); }));
  keep(tk.bind(w.top, "<Button-5>", [scroll_by] { scroll_by(1); }));
}

void pack_text(tk::Interp& tk, const std::string& inner, std::string_view text,
               std::string_view background, std::string_view foreground, const tk::Obj& font,
               int wraplength, const tk::Obj& pady) {
  const std::string label = tk.child_path(inner, "text");
  tk.call("label", label, "-text", text, "-background", background, "-foreground", foreground,
          "-font", font, "-justify", "left", "-wraplength", wraplength);
  tk.call("pack", label, "-anchor", "w", "-pady", pady);
}

void render_table(tk::Interp& tk, const std::string& parent, const Palette& c,
                  const std::vector<std::string>& headers, const std::vector<GuideRow>& rows) {
  const std::string table = tk.child_path(parent, "table");
  tk.call("frame", table, "-background", c.border);
  tk.call("pack", table, "-fill", "x", "-pady", tk::list(3, 4));
  const auto cell = [&](int row, int column, const std::string& text) {
    const GuideCellStyle style = guide_cell_style(row, column, c);
    const std::string label = table + ".r" + std::to_string(row) + "c" + std::to_string(column);
    tk.call("label", label, "-text", text, "-background", style.background, "-foreground",
            style.foreground, "-font", ui_font(9, style.bold ? "bold" : "normal"), "-anchor",
            style.anchor, "-justify", "left", "-wraplength", style.wraplength, "-padx", 10, "-pady",
            6);
    tk.call("grid", label, "-row", row, "-column", column, "-sticky", "nsew", "-padx", 1, "-pady",
            1);
  };
  for (std::size_t i = 0; i < headers.size(); ++i) cell(0, static_cast<int>(i), headers[i]);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      cell(static_cast<int>(r + 1), static_cast<int>(i), rows[r][i]);
    }
  }
  // The last column takes the extra width; a table without headers has none.
  if (!headers.empty()) {
    tk.call("grid", "columnconfigure", table, static_cast<int>(headers.size() - 1), "-weight", 1);
  }
}

void render_block(tk::Interp& tk, const std::string& inner, const Palette& c,
                  const GuideBlock& block) {
  if (block.kind == "h") {
    pack_text(tk, inner, block.text, c.bg, c.primary, ui_font(11, "bold"), 0, tk::list(10, 3));
  } else if (block.kind == "p") {
    pack_text(tk, inner, block.text, c.bg, c.text, ui_font(10), GUIDE_WRAP, 0);
  } else if (block.kind == "table") {
    render_table(tk, inner, c, block.headers, block.rows);
  }
  // Blocks of any other kind are skipped.
}

}  // namespace

std::string open_page_guide(std::string_view parent, const ThemeManager& theme,
                            const PageGuideOptions& options) {
  tk::Interp& tk = theme.tk();
  const Palette& c = theme.colors();
  const GuideWindow w = build_scroller(tk, parent, c, options.title);
  bind_scrolling(tk, w);
  pack_text(tk, w.inner, options.title, c.bg, c.text, ui_font(15, "bold"), 0, 0);
  if (!options.intro.empty()) {
    pack_text(tk, w.inner, options.intro, c.bg, c.muted, ui_font(10), GUIDE_WRAP, tk::list(4, 8));
  }
  for (const auto& block : options.blocks) render_block(tk, w.inner, c, block);
  const std::string actions = w.inner + ".actions";
  tk.call("frame", actions, "-background", c.bg);
  tk.call("pack", actions, "-anchor", "e", "-pady", tk::list(14, 10));
  const auto close = [&tk, top = w.top] { tk.call("destroy", top); };
  auto& button = IconButton::create(
      actions, theme, close, {.glyph = glyph("close", tk), .text = "Tutup", .kind = "primary"});
  tk.call("pack", button.path());
  keep(tk.bind(w.top, "<Escape>", close));
  move_over(tk, w.top, tk.call("winfo", "toplevel", parent).str());
  return w.top;
}

}  // namespace stakeholder_map::presentation::dialogs
