/*
 * Draws the power/interest matrix into a Cairo ARGB32 image and turns such an image into PNG
 * bytes. render_matrix_figure takes its fonts from a one-entry cache, wraps the Cairo context in a
 * Painter and paints from back to front, so a later step covers an earlier one: background, title,
 * tinted quadrants, grid lines, axis labels, bubbles with names, legend. The plot's pixel bounds
 * are worked out once and handed to the steps that draw inside them. encode_png needs only a
 * finished surface and does no drawing.
 */
#include "stakeholder_map/presentation/views/matrix_figure.hpp"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <png.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

#include "stakeholder_map/domain/enums.hpp"
#include "stakeholder_map/domain/text.hpp"
#include "stakeholder_map/platform/font_files.hpp"
#include "stakeholder_map/presentation/widgets.hpp"

namespace stakeholder_map::presentation::views {

namespace {

using domain::Quadrant;

// ---- fonts -------------------------------------------------------------------

struct GObjectDeleter {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct DescriptionDeleter {
  void operator()(PangoFontDescription* description) const {
    pango_font_description_free(description);
  }
};
using FontMap = std::unique_ptr<PangoFontMap, GObjectDeleter>;
using Description = std::unique_ptr<PangoFontDescription, DescriptionDeleter>;

// The family name and weight of the one face in a font file, or none when
// fontconfig cannot read the file as a font.
struct Face {
  std::string family;
  PangoWeight weight;
};

// FcConfigAppFontAddFile does not say which entry it made, so the count from before the call gives
// the index of the new one: with the regular face loaded, known is 1 and the bold face is
// fonts[1]. The set is fetched again after adding, because there may have been none before the
// first file. An empty path, an unreadable file or a face without a family name gives none.
std::optional<Face> add_face(FcConfig* config, const std::filesystem::path& file) {
  if (file.empty()) return std::nullopt;
  FcFontSet* before = FcConfigGetFonts(config, FcSetApplication);
  const int known = before ? before->nfont : 0;
  if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()))) {
    return std::nullopt;
  }
  FcFontSet* fonts = FcConfigGetFonts(config, FcSetApplication);
  if (!fonts || fonts->nfont <= known) return std::nullopt;
  FcChar8* family = nullptr;
  // Stays regular when the pattern has no weight to report, since the result of that lookup is not
  // checked.
  int weight = FC_WEIGHT_REGULAR;
  if (FcPatternGetString(fonts->fonts[known], FC_FAMILY, 0, &family) != FcResultMatch) {
    return std::nullopt;
  }
  FcPatternGetInteger(fonts->fonts[known], FC_WEIGHT, 0, &weight);
  return Face{reinterpret_cast<const char*>(family),
              weight >= FC_WEIGHT_BOLD ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL};
}

Description describe(const std::string& family, PangoWeight weight, int pixels) {
  Description description(pango_font_description_new());
  // Pango copies the family name, so the description does not depend on the caller's string.
  pango_font_description_set_family(description.get(), family.c_str());
  pango_font_description_set_weight(description.get(), weight);
  // Pixels, not points: the resolution must not scale them.
  pango_font_description_set_absolute_size(description.get(), pixels * PANGO_SCALE);
  return description;
}

// The four text roles of the figure, from the two font files, or all four
// the one default font when either file cannot be opened.
struct FontRoles {
  // The descriptions only name a family, weight and size; they find the two files' faces only
  // through this map, so the five belong together.
  FontMap map;
  Description title, label, small, bubble;
};

FontRoles open_fonts(const FigureFonts& files) {
  // The system's fonts stay known beside the two files, so characters the
  // faces lack (arrows, other scripts, emoji in names) still find a glyph.
  FcConfig* config = FcInitLoadConfigAndFonts();
  // The bold file is tried only once the regular one has loaded, and neither is tried without a
  // configuration, so the single test below covers every way to fail.
  const std::optional<Face> regular = config ? add_face(config, files.regular) : std::nullopt;
  const std::optional<Face> bold = regular ? add_face(config, files.bold) : std::nullopt;
  if (!regular || !bold) {
    if (config) FcConfigDestroy(config);
    FontMap map(pango_cairo_font_map_new());
    // All four roles get the same 14 pixel font here, so the title is then no larger than the
    // small text.
    auto fallback = [] { return describe("sans-serif", PANGO_WEIGHT_NORMAL, 14); };
    return {std::move(map), fallback(), fallback(), fallback(), fallback()};
  }
  // The FreeType kind is asked for by name because the cast below holds only for a map based on
  // fontconfig, which the platform's default map need not be.
  FontMap map(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT));
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map.get()), config);
  // The map has taken its own reference to the configuration; this gives up ours.
  FcConfigDestroy(config);
  // In field order: title, label, small, bubble. The families are the names read from the files,
  // which is how the map finds them.
  return {std::move(map), describe(bold->family, bold->weight, 26),
          describe(regular->family, regular->weight, 16),
          describe(regular->family, regular->weight, 14),
          describe(bold->family, bold->weight, 16)};
}

// Loading the system's font configuration takes long next to drawing a
// figure, so the fonts of the last files asked for are kept.
const FontRoles& fonts_for(const FigureFonts& files) {
  static std::optional<std::pair<FigureFonts, FontRoles>> last;
  if (!last || last->first.regular != files.regular || last->first.bold != files.bold) {
    // Frees the old fonts before the new ones are opened; should opening throw, the cache is left
    // empty and the next call tries again.
    last.reset();
    last.emplace(files, open_fonts(files));
  }
  return last->second;
}

// ---- drawing -----------------------------------------------------------------

// The box a text covers when drawn at (0, 0), its top-left corner being the
// left end of the line at the top of the font's ascent.
struct TextBox {
  double left, top, right, bottom;
  // The extent of the ink alone. `right` is instead the distance from the drawing position to the
  // end of the ink, which differs from the width when the first glyph does not start at 0.
  double width() const { return right - left; }
  double height() const { return bottom - top; }
};

// Thin drawing helpers over one Cairo context, which is borrowed and must outlive the painter. The
// one Pango layout is reused for measuring and drawing, so each call sets its text and font
// afresh.
class Painter {
 public:
  Painter(cairo_t* cr, PangoFontMap* map) : cr_(cr), context_(pango_font_map_create_context(map)) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Without metric hinting, glyph advances are not rounded to whole pixels, so text widths stay
    // fractional.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_.get(), options);
    cairo_font_options_destroy(options);
    layout_.reset(pango_layout_new(context_.get()));
  }

  void color(std::string_view hex) {
    const auto rgb = _hex_to_rgb(hex);
    cairo_set_source_rgb(cr_, rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0);
  }

  void fill_rect(double x0, double y0, double x1, double y1, std::string_view hex) {
    color(hex);
    cairo_rectangle(cr_, x0, y0, x1 - x0, y1 - y0);
    cairo_fill(cr_);
  }

  void line(double x0, double y0, double x1, double y1, double width, std::string_view hex) {
    color(hex);
    cairo_set_line_width(cr_, width);
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    cairo_stroke(cr_);
  }

  // A rectangle's outline lying inside its bounds.
  void frame(double x0, double y0, double x1, double y1, double width, std::string_view hex) {
    color(hex);
    cairo_set_line_width(cr_, width);
    // A stroke lies half on each side of its path, so the path is moved in by half the width: with
    // x0 = 140 and width 2 it runs at 141 and inks 140 to 142.
    cairo_rectangle(cr_, x0 + width / 2, y0 + width / 2, x1 - x0 - width, y1 - y0 - width);
    cairo_stroke(cr_);
  }

  // The circle inscribed in a square of side 2 * radius, its ring (if any)
  // inside the circle.
  void disc(double cx, double cy, double radius, std::string_view fill,
            std::optional<std::string_view> ring = std::nullopt, double ring_width = 0) {
    color(fill);
    // An arc is joined by a line to the current point if there is one, and drawing text leaves one
    // behind; without this the disc would grow a wedge towards the last text.
    cairo_new_path(cr_);
    cairo_arc(cr_, cx, cy, radius, 0, 2 * std::numbers::pi);
    cairo_fill(cr_);
    if (!ring) return;
    color(*ring);
    cairo_set_line_width(cr_, ring_width);
    // Half the ring's width further in, so the outer edge of the ring meets the edge of the disc.
    cairo_arc(cr_, cx, cy, radius - ring_width / 2, 0, 2 * std::numbers::pi);
    cairo_stroke(cr_);
  }

  TextBox measure(std::string_view text, const PangoFontDescription* font) {
    set_text(text, font);
    PangoRectangle ink{}, logical{};
    pango_layout_get_extents(layout_.get(), &ink, &logical);
    const double scale = PANGO_SCALE;
    // Pango counts in units of 1/PANGO_SCALE pixel. The ink box is used, not the logical one, so
    // spaces at the ends and the font's line spacing do not count.
    return {ink.x / scale, ink.y / scale, (ink.x + ink.width) / scale,
            (ink.y + ink.height) / scale};
  }

  void text(std::string_view text, double x, double y, const PangoFontDescription* font,
            std::string_view hex) {
    set_text(text, font);
    color(hex);
    // Brings the layout in line with the context's current transformation, which matters for the
    // rotated axis label.
    pango_cairo_update_layout(cr_, layout_.get());
    cairo_move_to(cr_, x, y);
    pango_cairo_show_layout(cr_, layout_.get());
  }

  cairo_t* cr() const { return cr_; }

 private:
  void set_text(std::string_view text, const PangoFontDescription* font) {
    pango_layout_set_font_description(layout_.get(), font);
    // The length is passed along, so the view needs no terminating zero.
    pango_layout_set_text(layout_.get(), text.data(), static_cast<int>(text.size()));
  }

  cairo_t* cr_;
  std::unique_ptr<PangoContext, GObjectDeleter> context_;
  std::unique_ptr<PangoLayout, GObjectDeleter> layout_;
};

// The plot area in image pixels, where y grows downwards, so top is less than bottom.
struct Layout {
  double left, top, right, bottom;
  double mid_x() const { return (left + right) / 2; }
  double mid_y() const { return (top + bottom) / 2; }
};

// The strategy's words in lines no wider than max_w pixels; a word wider
// than that stands alone.
std::vector<std::string> wrap_by_width(Painter& p, std::string_view text, double max_w,
                                       const PangoFontDescription* font) {
  std::vector<std::string> lines;
  std::string current;
  for (const std::string& word : domain::split_white_space(text)) {
    const std::string candidate = current.empty() ? word : current + " " + word;
    // Greedy: a word that would overflow closes the line and starts the next. The test for an
    // empty line keeps an overlong first word from pushing an empty line ahead of itself. Text
    // without words gives no lines.
    if (p.measure(candidate, font).width() > max_w && !current.empty()) {
      lines.push_back(std::exchange(current, word));
    } else {
      current = candidate;
    }
  }
  if (!current.empty()) lines.push_back(current);
  return lines;
}

void draw_quadrants(Painter& p, const Layout& b, const Palette& c, const FontRoles& fonts) {
  struct Area {
    Quadrant quadrant;
    double x1, y1, x2, y2;
    bool right_side, lower;
  };
  // Interest grows to the right and influence upwards, so the key players' area is the upper right
  // one.
  const Area areas[] = {
      {Quadrant::KEEP_SATISFIED, b.left, b.top, b.mid_x(), b.mid_y(), false, false},
      {Quadrant::KEY_PLAYER, b.mid_x(), b.top, b.right, b.mid_y(), true, false},
      {Quadrant::MONITOR, b.left, b.mid_y(), b.mid_x(), b.bottom, false, true},
      {Quadrant::KEEP_INFORMED, b.mid_x(), b.mid_y(), b.right, b.bottom, true, true},
  };
  for (const Area& a : areas) {
    const std::string_view color = quadrant_color(a.quadrant);
    // A faint tint: the quadrant's colour at 0.18 over the surface colour, which leaves the full
    // colour readable for the caption.
    p.fill_rect(a.x1, a.y1, a.x2, a.y2, _mix(color, c.surface, 0.18));
    const double label_y = a.lower ? a.y2 - 30 : a.y1 + 14;
    const double strat_y = a.lower ? label_y - 22 : label_y + 26;
    const std::string_view caption = domain::short_label(a.quadrant);
    const double caption_x =
        a.right_side ? a.x2 - 18 - p.measure(caption, fonts.label.get()).width() : a.x1 + 18;
    p.text(caption, caption_x, label_y, fonts.label.get(), color);
    // Leaves 40 pixels of the quadrant's width free and drops any fraction: a quadrant 390.5 wide
    // gives 350.
    const auto max_w = static_cast<double>(static_cast<long long>(a.x2 - a.x1 - 40));
    const auto lines = wrap_by_width(p, domain::strategy(a.quadrant), max_w, fonts.small.get());
    // Lines after the second are dropped without a mark.
    for (std::size_t i = 0; i < lines.size() && i < 2; ++i) {
      const double x =
          a.right_side ? a.x2 - 18 - p.measure(lines[i], fonts.small.get()).width() : a.x1 + 18;
      p.text(lines[i], x, strat_y + 18.0 * static_cast<double>(i), fonts.small.get(), c.muted);
    }
  }
}

void draw_axis_labels(Painter& p, const Layout& b, const Palette& c, const FontRoles& fonts) {
  p.text("Kepentingan (Interest) →", b.mid_x() - 100, b.bottom + 40, fonts.small.get(), c.muted);
  // A 200 x 30 label turned a quarter counter-clockwise, its top-left corner
  // landing at (left - 100, mid - 100): the text reads upwards.
  cairo_t* cr = p.cr();
  // Keeps the translation, rotation and clip below from reaching the steps that follow.
  cairo_save(cr);
  // After the turn, the label's x axis runs up the image and its y axis to the right, so the
  // origin is the box's lower left corner, hence the + 200. With left = 140 and mid_y = 410 the
  // origin is (40, 510), and the box covers x 40 to 70 and y 310 to 510.
  cairo_translate(cr, b.left - 100, std::trunc(b.mid_y() - 100) + 200);
  cairo_rotate(cr, -std::numbers::pi / 2);
  cairo_rectangle(cr, 0, 0, 200, 30);
  cairo_clip(cr);
  p.fill_rect(0, 0, 200, 30, c.bg);
  p.text("Pengaruh (Power) ↑", 0, 0, fonts.small.get(), c.muted);
  cairo_restore(cr);
}

void draw_cells(Painter& p, const Layout& b, const FigureInput& in, const FontRoles& fonts) {
  constexpr double radius = BUBBLE_RADIUS + 4;
  const double line_h = p.measure("Ag", fonts.small.get()).height() + 4;
  for (const Cell& cell : group_cells(in.items)) {
    const double cx = _scale(cell.interest, b.left, b.right);
    // Bottom comes first because y grows downwards: a higher influence must land nearer the top.
    const double cy = _scale(cell.influence, b.bottom, b.top);
    // Members fully covered by a later one of their cell are not drawn.
    for (const std::size_t index : visible_members(cell, in.items, in.selected_id)) {
      const domain::Stakeholder& s = *in.items[index];
      const bool selected = in.selected_id && s.id == *in.selected_id;
      p.disc(cx, cy, radius, quadrant_color(s.quadrant()), selected ? "#000000" : "#111827",
             selected ? 4 : 2);
      const std::string digit = std::to_string(s.influence);
      const TextBox box = p.measure(digit, fonts.bubble.get());
      p.text(digit, cx - box.width() / 2 - 4, cy - box.height() / 2 - 2, fonts.bubble.get(),
             "#ffffff");
      // Counts all members of the cell, including those left out of the drawing.
      if (cell.members.size() > 1) {
        p.text(std::to_string(cell.members.size()), cx + 6, cy - radius + 5, fonts.small.get(),
               "#ffffff");
      }
    }
    // The names are written once per cell, starting 8 pixels under the bubble. Cells are drawn one
    // after another, so a later bubble may cover an earlier cell's names.
    double y = cy + radius + 8;
    for (const std::string& line : wrap_text(joined_names(cell, in.items), NAME_WRAP)) {
      // Lines below the image would not show.
      if (y >= in.height) break;
      p.text(line, cx - p.measure(line, fonts.small.get()).width() / 2, y, fonts.small.get(),
             in.colors.text);
      y += line_h;
    }
  }
}

// Works in two passes, since the row can be centred only once its full width is known. With four
// labels ending at 80, each item is 14 + 6 + 80 = 100 wide and the row 400 + 72 = 472, so in an
// image 1000 wide it starts at 264.
void draw_legend(Painter& p, int width, const Palette& c, const FontRoles& fonts) {
  constexpr double legend_y = 38, dot_size = 14, item_gap = 24, text_gap = 6;
  // Sized for four quadrants, as is the count of three gaps below; both must follow if
  // QUADRANT_COLORS grows.
  std::array<double, 4> widths{};
  double row = item_gap * 3;
  for (std::size_t i = 0; i < QUADRANT_COLORS.size(); ++i) {
    widths[i] = dot_size + text_gap +
                p.measure(domain::short_label(QUADRANT_COLORS[i].first), fonts.small.get()).right;
    row += widths[i];
  }
  double lx = (width - row) / 2;
  for (std::size_t i = 0; i < QUADRANT_COLORS.size(); ++i) {
    const auto& [quadrant, color] = QUADRANT_COLORS[i];
    p.disc(lx + dot_size / 2, legend_y + dot_size / 2, dot_size / 2, color);
    p.text(domain::short_label(quadrant), lx + dot_size + text_gap, legend_y - 4,
           fonts.small.get(), c.text);
    lx += widths[i] + item_gap;
  }
}

// Cairo objects keep their first error and ignore later drawing calls, so the drawing code need
// not test each call; one check at the end finds a failure from any step.
void check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(cairo_status_to_string(status));
}

}  // namespace

std::string _mix(std::string_view hex_a, std::string_view hex_b, double ratio) {
  // The same rule as a colour laid at opacity `ratio` over another.
  return blend_over(std::string(hex_a), ratio, std::string(hex_b));
}

FigureFonts default_figure_fonts() {
  // A font that is not found becomes an empty path, which add_face turns down, so the figure then
  // uses the default font for all its text.
  return {platform::windows_font_file("segoeui.ttf").value_or(""),
          platform::windows_font_file("segoeuib.ttf").value_or("")};
}

FigureImage render_matrix_figure(const FigureInput& in, const FigureFonts& font_files) {
  FigureImage image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, in.width, in.height));
  // Cairo reports a failed creation, such as a negative size, through the status of the returned
  // surface and not by a null pointer.
  check(cairo_surface_status(image.get()));
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(image.get()), &cairo_destroy);
  check(cairo_status(cr.get()));
  const FontRoles& fonts = fonts_for(font_files);
  Painter p(cr.get(), fonts.map.get());
  const Palette& c = in.colors;

  p.fill_rect(0, 0, in.width, in.height, c.bg);
  p.text("Matriks Power/Interest", 60, 40, fonts.title.get(), c.text);
  // An image of 1000 x 800 gives a plot from (140, 110) to (920, 710) with its centre at (530,
  // 410). The width must exceed 220 and the height 200 for the plot to have any area.
  const Layout b{140, 110, static_cast<double>(in.width - 80), static_cast<double>(in.height - 90)};
  p.fill_rect(b.left, b.top, b.right, b.bottom, c.surface);
  draw_quadrants(p, b, c, fonts);
  p.line(b.left, b.mid_y(), b.right, b.mid_y(), 2, c.grid_line);
  p.line(b.mid_x(), b.top, b.mid_x(), b.bottom, 2, c.grid_line);
  // Drawn after the quadrants and grid lines, so the border runs unbroken over their ends.
  p.frame(b.left, b.top, b.right, b.bottom, 2, c.border);
  draw_axis_labels(p, b, c, fonts);
  draw_cells(p, b, in, fonts);
  draw_legend(p, in.width, c, fonts);

  check(cairo_status(cr.get()));
  // Completes pending drawing, as Cairo requires before the pixels are read directly.
  cairo_surface_flush(image.get());
  return image;
}

std::vector<std::uint8_t> encode_png(cairo_surface_t* image) {
  // Cairo would write an opaque image without its alpha channel; the figure
  // is specified as 8-bit RGBA, so libpng encodes it from plain RGBA rows.
  check(cairo_surface_status(image));
  cairo_surface_flush(image);
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  // Rows may be padded, so each is found by the stride in bytes and not by width * 4.
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  if (cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32 || data == nullptr) {
    throw std::runtime_error("the figure is no ARGB32 image");
  }
  // The cast comes first so that the product is computed in size_t and not in int.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      // Premultiplied, but every pixel of the figure is opaque.
      const std::uint32_t argb = row[x];
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      // A pixel is one 32-bit number in the machine's byte order with alpha on top, so shifts pick
      // the channels on any machine: 0xFF111827 becomes the bytes 11, 18, 27, FF.
      out[0] = (argb >> 16) & 0xff;
      out[1] = (argb >> 8) & 0xff;
      out[2] = argb & 0xff;
      out[3] = (argb >> 24) & 0xff;
    }
  }
  // The zeroed struct matters: libpng expects its internal pointer to be null at the start.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGBA;
  // Large flat areas compress well even with the fast settings.
  png.flags = PNG_IMAGE_FLAG_FAST;
  png_alloc_size_t size = 0;
  // The first pass only finds the encoded size and stores it in `size`, which this macro sets
  // itself. The 0 after the pixels is the row stride and means tightly packed rows.
  if (!png_image_write_get_memory_size(png, size, 0, rgba.data(), 0, nullptr)) {
    throw std::runtime_error(std::string("PNG encoding failed: ") + png.message);
  }
  std::vector<std::uint8_t> bytes(size);
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, rgba.data(), 0, nullptr)) {
    throw std::runtime_error(std::string("PNG encoding failed: ") + png.message);
  }
  // The write has put the number of bytes it produced into `size`; the buffer is cut to that.
  bytes.resize(size);
  return bytes;
}

}  // namespace stakeholder_map::presentation::views
