#include "stakeholder_map/presentation/views/matrix_view.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>
#include <ranges>

#include "stakeholder_map/domain/enums.hpp"
#include "stakeholder_map/presentation/busy_cursor.hpp"
#include "stakeholder_map/presentation/dialogs/message_dialog.hpp"
#include "stakeholder_map/presentation/icons.hpp"
#include "stakeholder_map/presentation/out_of_memory.hpp"
#include "stakeholder_map/presentation/text_fit.hpp"
#include "stakeholder_map/utils/atomic_file.hpp"

namespace stakeholder_map::presentation::views {

namespace {

using Kind = CanvasItem::Kind;

const char* kind_name(Kind kind) {
  switch (kind) {
    case Kind::rectangle: return "rectangle";
    case Kind::line: return "line";
    case Kind::oval: return "oval";
    case Kind::text: return "text";
  }
  return "text";
}

int to_int(const std::string& field) { return std::stoi(field); }

}  // namespace

std::string_view MatrixView::guide_intro() const {
  return "Matriks Mendelow memetakan stakeholder pada dua sumbu: kepentingan (horizontal) dan "
         "pengaruh (vertikal), sehingga terbagi menjadi empat kuadran.";
}

std::vector<GuideBlock> MatrixView::guide_blocks() const {
  std::vector<GuideBlock> blocks{
      heading_block("Cara membaca matriks"),
      paragraph_block("Setiap stakeholder digambar sebagai gelembung pada posisi sesuai nilai "
                      "pengaruh dan kepentingannya. Gelembung pada kuadran yang sama menandakan "
                      "strategi pendekatan yang serupa."),
      paragraph_block("Legenda di bagian atas menunjukkan warna tiap kuadran. Arahkan kursor ke "
                      "gelembung untuk melihat identitas stakeholder, dan tombol PNG menyimpan "
                      "matriks sebagai gambar."),
  };
  for (auto& block : scale_and_quadrant_blocks()) blocks.push_back(std::move(block));
  return blocks;
}

// ---- widgets -----------------------------------------------------------------

void MatrixView::build() {
  tk_.call("grid", "columnconfigure", path_, 0, "-weight", 1);
  tk_.call("grid", "rowconfigure", path_, 1, "-weight", 1);
  build_header();

  RoundedCard& card = RoundedCard::create(path_, theme, {.padding = 8});
  tk_.call("grid", card.path(), "-row", 1, "-column", 0, "-sticky", "nsew");
  canvas_ = card.body() + ".canvas";
  tk_.call("canvas", canvas_, "-background", theme.colors().surface, "-highlightthickness", 0,
           "-borderwidth", 0);
  tk_.call("pack", canvas_, "-fill", "both", "-expand", 1);

  bindings_.push_back(tk_.bind(canvas_, "<Configure>", {"%w", "%h"}, [this](const tk::Args& a) {
    _on_configure(to_int(a[0]), to_int(a[1]));
  }));
  bindings_.push_back(tk_.bind(canvas_, "<Button-1>", {"%x", "%y"}, [this](const tk::Args& a) {
    _on_click(to_int(a[0]), to_int(a[1]));
  }));
  bindings_.push_back(
      tk_.bind(canvas_, "<Motion>", {"%x", "%y", "%X", "%Y"}, [this](const tk::Args& a) {
        _on_motion(to_int(a[0]), to_int(a[1]), to_int(a[2]), to_int(a[3]));
      }));
  bind_card_endings();
}

void MatrixView::bind_card_endings() {
  bindings_.push_back(tk_.bind(canvas_, "<Leave>", [this] { _hide_tooltip(); }));
  // The window's own bindings run for its every widget too: a focus change
  // anywhere in it ends the card, an unmapped widget only when it is the
  // window itself.
  const std::string top = tk_.call("winfo", "toplevel", path_).str();
  bindings_.push_back(tk_.bind(top, "<FocusOut>", [this] { _hide_tooltip(); }, {.add = true}));
  bindings_.push_back(tk_.bind(
      top, "<Unmap>", {"%W"},
      [this, top](const tk::Args& a) {
        if (a[0] == top) _hide_tooltip();
      },
      {.add = true}));
}

void MatrixView::build_header() {
  header_ = build_page_header(
      tk_, path_, "Matriks Power/Interest",
      "Sebaran stakeholder sebagai gelembung; sumbu X = kepentingan, sumbu Y = pengaruh.");
  tk_.call("grid", header_.frame, "-row", 0, "-column", 0, "-sticky", "ew", "-pady",
           tk::list(0, 8));
  add_guide_button(header_.actions, {{"-side", "left"}});
  _download_btn = &IconButton::create(
      header_.actions, theme,
      [this] {
        if (run_modal) {
          run_modal([this] { _download_png(); });
        } else {
          _download_png();
        }
      },
      {.glyph = glyph("export", tk_), .text = "PNG"});
  tk_.call("pack", _download_btn->path(), "-side", "left", "-padx", tk::list(8, 0));
  build_legend(header_.frame);
}

void MatrixView::build_legend(const std::string& header) {
  const Palette& c = theme.colors();
  const std::string legend = header + ".legend";
  tk_.call("ttk::frame", legend, "-style", "TFrame");
  tk_.call("grid", legend, "-row", 2, "-column", 0, "-columnspan", 2, "-pady", tk::list(6, 0));
  for (const auto& [quadrant, color] : QUADRANT_COLORS) {
    const std::string chip = tk_.child_path(legend, "chip");
    tk_.call("frame", chip, "-background", c.bg);
    tk_.call("pack", chip, "-side", "left", "-padx", 6);
    tk_.call("label", chip + ".dot", "-text", "●", "-foreground", color, "-background", c.bg,
             "-font", ui_font(10));
    tk_.call("pack", chip + ".dot", "-side", "left");
    tk_.call("label", chip + ".text", "-text", domain::short_label(quadrant), "-foreground",
             c.muted, "-background", c.bg, "-font", ui_font(9));
    tk_.call("pack", chip + ".text", "-side", "left", "-padx", tk::list(2, 0));
  }
}

// ---- drawing -----------------------------------------------------------------

void MatrixView::render() {
  _last_size.reset();
  _draw();
}

void MatrixView::_on_configure(int width, int height) {
  const std::pair size{width, height};
  if (_last_size == size) return;
  _last_size = size;
  _draw();
}

void MatrixView::_draw() {
  tk_.call(canvas_, "delete", "all");
  _bubble_items.clear();
  _name_items.clear();
  const int width = tk_.call("winfo", "width", canvas_).to_int();
  const int height = tk_.call("winfo", "height", canvas_).to_int();
  if (width <= 1 || height <= 1) return;
  _last_size = std::pair{width, height};
  for (const CanvasItem& item : matrix_scene(width, height, theme.colors(), _items, _selected_id)) {
    const long long id = draw_item(item);
    if (item.hit == CanvasItem::Hit::bubble) _bubble_items[id] = _items[item.stakeholder]->id;
    if (item.hit == CanvasItem::Hit::name) _name_items[id] = _items[item.stakeholder]->id;
  }
}

long long MatrixView::draw_item(const CanvasItem& item) {
  std::vector<tk::Obj> words{canvas_, "create", kind_name(item.kind)};
  for (const double v : item.coords) words.emplace_back(v);
  auto option = [&](const char* name, const tk::Obj& value) {
    words.emplace_back(name);
    words.push_back(value);
  };
  option("-fill", item.fill);
  if (item.kind == Kind::text) {
    option("-text", item.text);
    option("-font", ui_font(item.font_size, item.font_style));
    option("-anchor", item.anchor);
    if (!item.justify.empty()) option("-justify", item.justify);
    if (item.angle != 0) option("-angle", item.angle);
    if (item.wrap_width > 0) option("-width", item.wrap_width);
  } else {
    if (item.kind != Kind::line) option("-outline", item.outline);
    option("-width", item.width);
  }
  return tk_.call_words(words).to_wide();
}

// ---- pointer -----------------------------------------------------------------

StakeholderPtr MatrixView::first_shown(const std::string& id) const {
  const auto found = std::ranges::find_if(_items, [&](const StakeholderPtr& s) { return s->id == id; });
  return found == _items.end() ? nullptr : *found;
}

StakeholderPtr MatrixView::hit_test(int x, int y) const {
  const auto under = tk_.call(canvas_, "find", "overlapping", x - 2, y - 2, x + 2, y + 2).to_list();
  for (const HitMap* map : {&_name_items, &_bubble_items}) {
    for (const tk::Obj& item : std::views::reverse(under)) {
      const auto hit = map->find(item.to_wide());
      if (hit != map->end() && !hit->second.empty()) return first_shown(hit->second);
    }
  }
  return nullptr;
}

void MatrixView::_on_motion(int x, int y, int x_root, int y_root) {
  if (const StakeholderPtr stakeholder = hit_test(x, y)) {
    _show_tooltip(x_root, y_root, *stakeholder);
  } else {
    _hide_tooltip();
  }
}

void MatrixView::_on_click(int x, int y) {
  const StakeholderPtr stakeholder = hit_test(x, y);
  _selected_id = stakeholder ? std::optional(stakeholder->id) : std::nullopt;
  on_select(stakeholder);
  // The callback may have taken the page down (the object itself stays
  // until this callback has returned).
  if (!tk_.exists(canvas_)) return;
  _draw();
}

StakeholderPtr MatrixView::selected_stakeholder() const {
  return _selected_id ? first_shown(*_selected_id) : nullptr;
}

void MatrixView::select(std::optional<std::string> stakeholder_id) {
  _selected_id = std::move(stakeholder_id);
  _draw();
}

// ---- hover card ---------------------------------------------------------------
//
// One card window per page, built on the first hit and then refilled and
// moved for every hit: creating and mapping a new toplevel costs far more
// than a motion event may take. It looks and sits exactly as a card built
// anew would.

void MatrixView::build_card() {
  const Palette& c = theme.colors();
  card_ = tk_.child_path(path_, "hover");
  const std::string outer = card_ + ".outer", card = outer + ".card", body = card + ".body";
  tk_.call("toplevel", card_);
  // Withdrawn before Tk maps it: shown only once filled and placed.
  tk_.call("wm", "withdraw", card_);
  tk_.call("wm", "overrideredirect", card_, 1);
  tk_.call("frame", outer);
  tk_.call("frame", card, "-background", c.surface);
  tk_.call("frame", card + ".accent", "-height", 3);
  tk_.call("frame", body, "-background", c.surface);
  tk_.call("label", body + ".name", "-anchor", "w", "-background", c.surface, "-foreground",
           c.text, "-font", ui_font(10, "bold"));
  for (const char* part : {".role", ".org"}) {
    tk_.call("label", body + part, "-anchor", "w", "-background", c.surface, "-foreground",
             c.muted, "-font", ui_font(9));
  }
  tk_.call("frame", body + ".line", "-background", c.border, "-height", 1);
  const std::string metrics = body + ".metrics";
  tk_.call("frame", metrics, "-background", c.surface);
  card_chips_ = {_metric_chip(tk_, metrics, "Pengaruh", 0, c.text),
                 _metric_chip(tk_, metrics, "Kepentingan", 0, c.text)};
  tk_.call("pack", card_chips_[0], "-side", "left");
  tk_.call("pack", card_chips_[1], "-side", "left", "-padx", tk::list(8, 0));
  tk_.call("pack", card + ".accent", "-fill", "x");
  tk_.call("pack", body, "-fill", "x", "-padx", 12, "-pady", tk::list(8, 10));
  tk_.call("pack", card);
  tk_.call("pack", outer, "-padx", 1, "-pady", 1);
}

void MatrixView::_show_tooltip(int x_root, int y_root, const domain::Stakeholder& s) {
  if (card_.empty()) build_card();
  const std::string body = card_ + ".outer.card.body";
  const std::string_view color = quadrant_color(s.quadrant());
  for (const std::string& part : {card_, card_ + ".outer", card_ + ".outer.card.accent"}) {
    tk_.call(part, "configure", "-background", color);
  }
  const int screen_w = tk_.call("winfo", "screenwidth", path_).to_int();
  const int room = hover_card_label_room(screen_w);
  set_card_text(body + ".name", s.name, room);
  set_card_text(body + ".role", s.role, room);
  set_card_text(body + ".org", s.organization, room);
  const std::array<int, 2> scores{s.influence, s.interest};
  for (std::size_t i = 0; i < scores.size(); ++i) {
    tk_.call(card_chips_[i] + ".value", "configure", "-text", scores[i], "-foreground", color);
  }
  // Role and organisation only when there is one.
  tk_.call("pack", "forget", body + ".name", body + ".role", body + ".org", body + ".line",
           body + ".metrics");
  tk_.call("pack", body + ".name", "-fill", "x");
  if (!s.role.empty()) tk_.call("pack", body + ".role", "-fill", "x", "-pady", tk::list(1, 0));
  if (!s.organization.empty()) tk_.call("pack", body + ".org", "-fill", "x");
  tk_.call("pack", body + ".line", "-fill", "x", "-pady", 8);
  tk_.call("pack", body + ".metrics", "-fill", "x");

  const auto size_of = [&](const std::string& label) {
    return PixelSize{tk_.call("winfo", "reqwidth", label).to_int(),
                     tk_.call("winfo", "reqheight", label).to_int()};
  };
  HoverCardLabels labels{
      .name = size_of(body + ".name"),
      .influence_caption = size_of(card_chips_[0] + ".caption"),
      .influence_value = size_of(card_chips_[0] + ".value"),
      .interest_caption = size_of(card_chips_[1] + ".caption"),
      .interest_value = size_of(card_chips_[1] + ".value"),
  };
  if (!s.role.empty()) labels.role = size_of(body + ".role");
  if (!s.organization.empty()) labels.organization = size_of(body + ".org");
  const PixelSize size = hover_card_size(labels);
  const ScreenPoint at = hover_card_position(
      x_root, y_root, size.width, size.height, screen_w,
      tk_.call("winfo", "screenheight", path_).to_int());
  char position[32];
  std::snprintf(position, sizeof position, "+%d+%d", at.x, at.y);
  tk_.call("wm", "geometry", card_, position);
  tk_.call("wm", "deiconify", card_);
  tk_.call("raise", card_);
  _tooltip = card_;
}

void MatrixView::set_card_text(const std::string& label, std::string_view text, int room) {
  tk_.call(label, "configure", "-text", fit_width(text, text_room(tk_, label, room), text_width_in(tk_, label)));
}

std::string MatrixView::_metric_chip(tk::Interp& tk, const std::string& parent,
                                     std::string_view label, int value, std::string_view color) {
  const tk::Obj background = tk.call(parent, "cget", "-background");
  const std::string chip = tk.child_path(parent, "chip");
  tk.call("frame", chip, "-background", background);
  tk.call("label", chip + ".caption", "-text", label, "-anchor", "w", "-background", background,
          "-foreground", "#6c6c8a", "-font", ui_font(8));
  tk.call("pack", chip + ".caption", "-side", "left");
  tk.call("label", chip + ".value", "-text", value, "-anchor", "w", "-background", background,
          "-foreground", color, "-font", ui_font(9, "bold"));
  tk.call("pack", chip + ".value", "-side", "left", "-padx", tk::list(4, 0));
  return chip;
}

void MatrixView::_hide_tooltip() {
  if (!_tooltip) return;
  tk_.call("wm", "withdraw", *_tooltip);
  _tooltip.reset();
}

// ---- figure and export ----------------------------------------------------------

std::filesystem::path ask_save_path(tk::Interp& tk, const SaveDialogOptions& o) {
  const tk::Obj types(std::vector<tk::Obj>{tk::list(o.type_label, o.type_pattern)});
  return tk::path_of(tk.call("tk_getSaveFile", "-title", o.title, "-defaultextension",
                             o.default_extension, "-initialfile", o.initial_file, "-filetypes",
                             types));
}

FigureImage MatrixView::_render_to_image(int width, int height) const {
  return export_.render({.width = width,
                         .height = height,
                         .colors = theme.colors(),
                         .items = _items,
                         .selected_id = _selected_id});
}

application::MatrixPng MatrixView::render_matrix_png_bytes(int width, int height) const {
  try {
    return encode_png(_render_to_image(width, height).get());
  } catch (const RasterLibraryMissing&) {
    return std::nullopt;
  }
}

void MatrixView::_download_png() {
  try {
    FigureImage image;
    try {
      image = _render_to_image(FIGURE_WIDTH, FIGURE_HEIGHT);
    } catch (const RasterLibraryMissing&) {
      save_postscript();
      return;
    }
    save_png(image);
  } catch (const std::bad_alloc&) {
    dialogs::show_error(path_, theme, "Gagal menyimpan", out_of_memory_message({}));
  } catch (const std::exception& error) {
    dialogs::show_error(path_, theme, "Gagal menyimpan", error.what());
  }
}

void MatrixView::save_png(const FigureImage& image) {
  save_as({"Unduh Matriks sebagai PNG", ".png", "matriks_power_interest.png", "Gambar PNG", "*.png"},
          [&] {
            const auto png = encode_png(image.get());
            return std::string(png.begin(), png.end());
          });
}

void MatrixView::save_postscript() {
  // Tk's own "-file" option reports success even when it cannot open the
  // file; the text is taken here and written with checked I/O instead.
  save_as({"Unduh Matriks", ".eps", "matriks_power_interest.eps", "Encapsulated PostScript",
           "*.eps"},
          [&] { return tk_.call(canvas_, "postscript", "-colormode", "color").str(); });
}

void MatrixView::save_as(const SaveDialogOptions& options,
                         const std::function<std::string()>& content) {
  const std::filesystem::path path = export_.ask_save_path(options);
  // The dialog waits in a nested event loop: the page's window may be gone
  // since (the object itself stays until this callback has returned).
  if (!tk_.exists(path_) || path.empty()) return;
  try {
    const BusyCursor busy(tk_);
    utils::write_file_atomically(path, content());
  } catch (const std::bad_alloc&) {
    dialogs::show_error(path_, theme, "Gagal menyimpan", out_of_memory_message(path));
    return;
  } catch (const std::exception& error) {
    dialogs::show_error(path_, theme, "Gagal menyimpan", error.what());
    return;
  }
  dialogs::show_info(path_, theme, "Berhasil", "Matriks disimpan ke:\n" + path.string());
}

}  // namespace stakeholder_map::presentation::views
