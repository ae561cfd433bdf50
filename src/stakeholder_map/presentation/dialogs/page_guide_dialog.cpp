/*
 * Opens a scrollable help window made of a title, an optional intro, a run of headings, paragraphs
 * and tables, and a close button. `open_page_guide` does not wait: it returns the window's path
 * while the guide stays open, so the object behind the window is handed to the interpreter wrapper
 * instead of living on the stack. Content goes into a frame embedded in a canvas, and two resize
 * bindings keep the frame's width and the scroll region in step with the window.
 */
#include "stakeholder_map/presentation/dialogs/page_guide_dialog.hpp"

#include <memory>
#include <utility>

#include "stakeholder_map/presentation/dialogs/placement.hpp"
#include "stakeholder_map/presentation/icons.hpp"
#include "stakeholder_map/presentation/widgets.hpp"

namespace stakeholder_map::presentation::dialogs {

// Turns a wheel delta into scroll units with the sign flipped, since a positive delta means up and
// positive units move down: 120 gives -1 and -240 gives 2. The cast drops fractions toward zero,
// so a delta of 60 gives 0 and does not scroll.
int wheel_scroll_units(int delta) { return static_cast<int>(-delta / 120.0); }

// Row 0 is the header and data rows count from 1, so odd rows take `surface` and even ones
// `surface_alt`. Row 2, column 0 is bold on `surface_alt` and wraps at 110 pixels; every later
// column wraps at 340. A wrap length of 0 leaves the header unwrapped.
GuideCellStyle guide_cell_style(int row, int column, const Palette& colors) {
  if (row == 0) return {colors.primary, "#ffffff", true, 0, "w"};
  const std::string_view background = row % 2 == 1 ? colors.surface : colors.surface_alt;
  if (column == 0) return {background, colors.text, true, 110, "nw"};
  return {background, colors.text, false, 340, "nw"};
}

namespace {

// One guide window. Its toplevel owns it, and with it the commands and
// bindings that scroll and close the guide.
class GuideWindow {
 public:
  GuideWindow(tk::Interp& tk, std::string_view parent, const Palette& c, const std::string& title)
      : tk_(tk),
        top_(tk.child_path(parent, "guide")),
        canvas_(top_ + ".canvas"),
        scroll_(top_ + ".scroll"),
        inner_(canvas_ + ".inner") {
    tk.call("toplevel", top_, "-background", c.bg);
    tk.set_title(top_, title);
    tk.call("wm", "transient", top_, tk.call("winfo", "toplevel", parent));
    tk.call("wm", "geometry", top_, std::to_string(kSize.width) + "x" + std::to_string(kSize.height));
    tk.call("wm", "minsize", top_, 700, 480);
    tk.call("canvas", canvas_, "-background", c.bg, "-highlightthickness", 0);
    // The two scroll links run in opposite directions: the scrollbar moves the canvas through
    // `yview`, and the canvas reports its visible part back through `set`. The second link is made
    // once both widgets exist.
    tk.call("ttk::scrollbar", scroll_, "-orient", "vertical", "-command",
            forwarder(canvas_, "yview"));
    tk.call("frame", inner_, "-background", c.bg);
    // The returned item id is kept because the canvas's resize binding needs it to set the frame's
    // width.
    item_ = tk.call(canvas_, "create", "window", 0, 0, "-anchor", "nw", "-window", inner_).str();
    tk.call(canvas_, "configure", "-yscrollcommand", forwarder(scroll_, "set"));
    tk.call("pack", canvas_, "-side", "left", "-fill", "both", "-expand", 1, "-padx",
            tk::list(18, 0), "-pady", 14);
    tk.call("pack", scroll_, "-side", "right", "-fill", "y", "-pady", 14);
    bind_scrolling();
  }

  static constexpr WindowSize kSize{800, 660};

  const std::string& path() const { return top_; }
  const std::string& inner() const { return inner_; }

  // The toplevel owns this object, so nothing may touch a member once this call has returned.
  void close() { tk_.call("destroy", top_); }
  void close_on_escape() { handles_.push_back(tk_.bind(top_, "<Escape>", [this] { close(); })); }

 private:
  // A command that hands its arguments on to `widget subcommand ...`, for
  // the scroll links between the canvas and the scrollbar.
  std::string forwarder(const std::string& widget, const char* subcommand) {
    // The handle is stored before its name is given out, so the command lasts as long as this
    // object.
    handles_.push_back(forward_to(tk_, widget, subcommand, top_));
    return handles_.back().name();
  }

  void bind_scrolling() {
    // The frame grows as blocks are packed into it; each size change recomputes the scroll region
    // so that the end of the guide stays reachable.
    handles_.push_back(tk_.bind(inner_, "<Configure>", [this] {
      tk_.call(canvas_, "configure", "-scrollregion", tk_.call(canvas_, "bbox", "all"));
    }));
    // A frame embedded in a canvas does not follow the canvas's width by itself. Setting it here
    // lets the tables fill the window, and a height changed by the new width reaches the scroll
    // region through the binding above.
    handles_.push_back(tk_.bind(canvas_, "<Configure>", {"%w"}, [this](const tk::Args& width) {
      tk_.call(canvas_, "itemconfigure", item_, "-width", width.at(0));
    }));
    // The bindings sit on the toplevel, so the wheel scrolls the guide over
    // any of its widgets. X11 reports wheel notches as buttons 4 and 5.
    handles_.push_back(tk_.bind(top_, "<MouseWheel>", {"%D"}, [this](const tk::Args& delta) {
      scroll_by(wheel_scroll_units(std::stoi(delta.at(0))));
    }));
    handles_.push_back(tk_.bind(top_, "<Button-4>", [this] { scroll_by(-1); }));
    handles_.push_back(tk_.bind(top_, "<Button-5>", [this] { scroll_by(1); }));
  }

  // With no `-yscrollincrement` set on the canvas, Tk moves a tenth of the visible height per
  // unit.
  void scroll_by(int units) { tk_.call(canvas_, "yview", "scroll", units, "units"); }

  tk::Interp& tk_;
  std::string top_, canvas_, scroll_, inner_, item_;
  std::vector<tk::Handle> handles_;
};

// Labels stack in call order, so callers must add text in reading order. A `wraplength` of 0 turns
// wrapping off, as used for the title and headings.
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
  // The frame's border colour shows through the one-pixel padding around each cell, which draws
  // the table's grid lines.
  tk.call("frame", table, "-background", c.border);
  tk.call("pack", table, "-fill", "x", "-pady", tk::list(3, 4));
  const auto cell = [&](int row, int column, const std::string& text) {
    const GuideCellStyle style = guide_cell_style(row, column, c);
    // Row and column make the name unique within the table: the second cell of the first data row
    // is `.r1c1`.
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
    // Each row runs to its own length, so a row shorter than the headers is accepted and leaves
    // its last places without a cell.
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
  // The bindings and the button run long after this function returns, so the object goes to
  // `tk.own`, and `w` is only a reference to it.
  auto& w = tk.own(std::make_unique<GuideWindow>(tk, parent, c, options.title));
  const std::string& inner = w.inner();
  pack_text(tk, inner, options.title, c.bg, c.text, ui_font(15, "bold"), 0, 0);
  if (!options.intro.empty()) {
    pack_text(tk, inner, options.intro, c.bg, c.muted, ui_font(10), GUIDE_WRAP, tk::list(4, 8));
  }
  for (const auto& block : options.blocks) render_block(tk, inner, c, block);
  const std::string actions = inner + ".actions";
  tk.call("frame", actions, "-background", c.bg);
  tk.call("pack", actions, "-anchor", "e", "-pady", tk::list(14, 10));
  // Capturing `w` by reference reaches the owned object, not a local that ends with this function.
  auto& button =
      IconButton::create(actions, theme, [&w] { w.close(); },
                         {.glyph = glyph("close", tk), .text = "Tutup", .kind = "primary"});
  tk.call("pack", button.path());
  w.close_on_escape();
  // The guide is placed over the parent's whole window, not the widget passed in, and with the
  // same fixed size its geometry was given.
  move_over(tk, w.path(), tk.call("winfo", "toplevel", parent).str(), place_over,
            GuideWindow::kSize);
  return w.path();
}

}  // namespace stakeholder_map::presentation::dialogs
