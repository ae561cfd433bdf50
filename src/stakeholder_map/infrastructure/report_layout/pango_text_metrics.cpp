#include "stakeholder_map/infrastructure/report_layout/pango_text_metrics.hpp"

#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "stakeholder_map/infrastructure/report_layout/pango_font.hpp"

namespace stakeholder_map::infrastructure::report_layout {
namespace {

// Text is measured this high and scaled down: with unhinted metrics
// advances grow in proportion to the size.
constexpr double kMeasuringSize = 100;

// The most a character the report font does not set can widen a line beyond
// its width alone, in em: see PangoTextMetrics::measure.
constexpr double kContextGrowth = 1;

std::size_t weight_index(FontWeight weight) { return weight == FontWeight::bold ? 1 : 0; }

// Marks combine with the character before them and format characters
// (joiners, direction marks) act on their neighbours; Pango gives control
// and format characters and line separators the font of the text beside
// them. None of these is as wide in a line as alone.
bool shaped_with_neighbours(char32_t character) {
  switch (g_unichar_type(character)) {
    case G_UNICODE_CONTROL:
    case G_UNICODE_FORMAT:
    case G_UNICODE_SURROGATE:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
      return true;
    default:
      return g_unichar_ismark(character);
  }
}

// Ideographs, kana and Hangul syllables (characters set wide, of a script of
// their own) and the full-width punctuation and forms of East Asian text
// stand one glyph each on the em square: no font joins, stacks or reorders
// them, and kerning is off. Their own script chooses their font;
// punctuation takes the script of the text beside it, and with it maybe
// another font, but every font sets it on the em square. Each is as wide in
// a line as alone. Emoji, set wide too, are left out: they join into
// sequences.
bool keeps_width_in_line(char32_t character) {
  if (!g_unichar_iswide(character) || shaped_with_neighbours(character)) return false;
  const bool east_asian_punctuation =
      (character >= 0x3000 && character <= 0x303F) || (character >= 0xFF00 && character <= 0xFFEF);
  switch (g_unichar_get_script(character)) {
    case G_UNICODE_SCRIPT_COMMON:
      return east_asian_punctuation;
    case G_UNICODE_SCRIPT_INHERITED:
    case G_UNICODE_SCRIPT_UNKNOWN:
      return false;
    default:
      return true;
  }
}

// The one font the layout's single line is set in, or null when it takes
// more than one.
PangoFont* only_font(PangoLayout* layout) {
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  if (line == nullptr || line->runs == nullptr || line->runs->next != nullptr) return nullptr;
  return static_cast<PangoGlyphItem*>(line->runs->data)->item->analysis.font;
}

}  // namespace

struct PangoTextMetrics::PangoObjects {
  PangoContext* context = nullptr;
  PangoLayout* layout = nullptr;
  // Per weight, the font a blank is set in when nothing beside it chooses
  // one: the report font itself.
  std::array<PangoFont*, 2> report_fonts{};

  PangoObjects() {
    context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    if (context == nullptr) throw std::runtime_error("cannot create a Pango context");
    prepare_report_context(context);
    layout = pango_layout_new(context);
    for (const FontWeight weight : {FontWeight::regular, FontWeight::bold}) {
      set_report_line(layout, {{" ", weight}}, kMeasuringSize);
      PangoFont* font = only_font(layout);
      report_fonts[weight_index(weight)] = font == nullptr ? nullptr : PANGO_FONT(g_object_ref(font));
    }
  }
  ~PangoObjects() {
    for (PangoFont* font : report_fonts) {
      if (font != nullptr) g_object_unref(font);
    }
    g_object_unref(layout);
    g_object_unref(context);
  }
  PangoObjects(const PangoObjects&) = delete;
  PangoObjects& operator=(const PangoObjects&) = delete;
};

PangoTextMetrics::PangoTextMetrics() : pango_(std::make_unique<PangoObjects>()) {
  for (auto& table : ascii_) table.fill(CharacterWidth{{-1, -1}, 0});
}

PangoTextMetrics::~PangoTextMetrics() = default;

double PangoTextMetrics::line_width(const std::vector<TextRun>& runs) {
  double width = 0;
  for (const TextRun& run : runs) {
    const char* const end = run.text.data() + run.text.size();
    for (const char* at = run.text.data(); at < end; at = g_utf8_next_char(at)) {
      const CharacterWidth& known = remembered(g_utf8_get_char(at), run.weight);
      if (known.share.least != known.share.most || known.blank_spread != 0) return laid_out_width(runs);
      width += known.share.least;
    }
  }
  return width;
}

CharacterWidth PangoTextMetrics::character_width(char32_t character, FontWeight weight) {
  return remembered(character, weight);
}

const CharacterWidth& PangoTextMetrics::remembered(char32_t character, FontWeight weight) {
  const std::size_t index = weight_index(weight);
  if (character < kAsciiCount) {
    CharacterWidth& known = ascii_[index][character];
    if (known.share.most < 0) known = measure(character, weight);
    return known;
  }
  auto [entry, added] = others_[index].try_emplace(character);
  if (added) entry->second = measure(character, weight);
  return entry->second;
}

CharacterWidth PangoTextMetrics::measure(char32_t character, FontWeight weight) {
  char utf8[6];
  const std::string text(utf8, static_cast<std::size_t>(g_unichar_to_utf8(character, utf8)));
  const double width = laid_out_width({{text, weight}});
  // The layout still holds the character alone: which font sets it?
  PangoFont* const font = only_font(pango_->layout);
  if (font != nullptr && font == pango_->report_fonts[weight_index(weight)] && !shaped_with_neighbours(character)) {
    return {{width, width}, 0};
  }
  const double blanks = blank_spread(text, weight, width);
  if (font != nullptr && keeps_width_in_line(character)) return {{width, width}, blanks};
  // Any other character can take another share of a line than alone. Marks,
  // joiners and the letters of scripts that join or stack are shaped with
  // their neighbours, often into fewer glyphs; punctuation, symbols and emoji
  // take the script of the text beside them, and with it maybe another font;
  // a variation selector or a keycap mark turns the character before it into
  // an emoji. At the least the character vanishes into its neighbours'
  // glyphs. At the most it widens itself, the glyph beside it and the blank
  // beside it by less than an em together: glyphs are drawn on the em square,
  // the widest swap is a text character turned emoji (a digit's 0.56 em
  // becomes 1.27 em), and blanks differ between fonts by a tenth of an em.
  return {{0, width + kContextGrowth}, blanks};
}

// How much wider or narrower the blanks on either side of `character` are,
// together, than the report font's when they take its font, as a blank set
// beside it alone does; blanks of either weight.
double PangoTextMetrics::blank_spread(const std::string& character, FontWeight weight, double width) {
  double spread = 0;
  for (const FontWeight blank_weight : {FontWeight::regular, FontWeight::bold}) {
    const double beside = laid_out_width({{" ", blank_weight}, {character, weight}, {" ", blank_weight}}) - width;
    const double report_font = 2 * laid_out_width({{" ", blank_weight}});
    spread = std::max(spread, std::abs(beside - report_font));
  }
  return spread;
}

double PangoTextMetrics::laid_out_width(const std::vector<TextRun>& runs) {
  set_report_line(pango_->layout, runs, kMeasuringSize);
  PangoRectangle logical{};
  pango_layout_get_extents(pango_->layout, nullptr, &logical);
  return static_cast<double>(logical.width) / PANGO_SCALE / kMeasuringSize;
}

}  // namespace stakeholder_map::infrastructure::report_layout
