/*
 * Turns a canvas size, a palette and a list of stakeholders into an ordered list of drawing items,
 * and also works out the hover card's size and place. matrix_scene fixes the plot box first, then
 * appends grid, labels and captions, and then groups the stakeholders by score pair so that
 * bubbles and names share one centre per cell. List order is stacking order, so moving a push
 * changes what covers what. Names pass through a word wrap that works on code points and views
 * into one buffer. Nothing is kept between calls; items refer to stakeholders by index, valid only
 * for the list passed in.
 */
#include "stakeholder_map/presentation/views/matrix_scene.hpp"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <utility>

#include "stakeholder_map/domain/enums.hpp"
#include "stakeholder_map/domain/text.hpp"

namespace stakeholder_map::presentation::views {

namespace {

using domain::Quadrant;
using Kind = CanvasItem::Kind;

// Each channel must be within 0 to 255: the buffer holds exactly "#", six digits and the
// terminating zero, so a wider number would be cut off.
std::string hex_color(const std::array<int, 3>& rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  return text;
}

// ---- word wrap -------------------------------------------------------------

using Text32 = std::u32string;
using View32 = std::u32string_view;

// ASCII, most of any name, is copied without a call per character.
std::string to_utf8(View32 text) {
  // The reserve is exact for ASCII and only a lower bound otherwise. g_unichar_to_utf8 wants room
  // for six bytes and writes no terminating zero, so its returned length decides how much is
  // appended.
  std::string out;
  out.reserve(text.size());
  char buffer[6];
  for (const char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.append(buffer, g_unichar_to_utf8(c, buffer));
    }
  }
  return out;
}

// Only ASCII white space counts. A no-break space is therefore an ordinary word character and
// holds its neighbours on one line.
bool is_wrap_space(char32_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// Digits are not letters here, so a range such as "10-20" is not split at its hyphen, while an
// underscore counts as one.
bool is_letter(char32_t c) { return c == '_' || g_unichar_isalpha(c); }

// The characters as the wrap counts them, in one pass over the text: broken
// UTF-8 repaired, tabs expanded to the next multiple of eight columns (a
// line feed or carriage return starts the count again), every other space
// character a blank.
Text32 wrap_columns(std::string_view utf8) {
  // The repair must come first, because g_utf8_next_char and g_utf8_get_char are defined only for
  // valid UTF-8.
  const std::string valid = domain::make_valid_utf8(utf8);
  Text32 out;
  out.reserve(valid.size());
  std::size_t column = 0;
  const char* const end = valid.data() + valid.size();
  for (const char* at = valid.data(); at < end; at = g_utf8_next_char(at)) {
    const auto byte = static_cast<unsigned char>(*at);
    const char32_t c = byte < 0x80 ? byte : g_utf8_get_char(at);
    if (c == '\t') {
      // A tab yields one to eight blanks: in "ab\tc" the column is 2, so six are added and "c"
      // lands in column 8. A tab already at column 8 adds a full eight.
      const std::size_t blanks = 8 - column % 8;
      out.append(blanks, U' ');
      column += blanks;
      continue;
    }
    // A line feed also becomes a blank, so line breaks in a name do not survive; they only restart
    // the column count that later tabs use.
    out.push_back(is_wrap_space(c) ? U' ' : c);
    column = (c == '\n' || c == '\r') ? 0 : column + 1;
  }
  return out;
}

// Whether a word may break after its hyphen at `i`: two letters (or a letter,
// a hyphen and a letter) before it, and a letter, possibly a hyphen, and a
// letter after it.
bool breaks_after_hyphen(View32 word, std::size_t i) {
  // The offsets are signed so that looking before the word's start gives a negative index, which
  // is rejected, instead of wrapping round to a huge one.
  auto letter_at = [&](std::ptrdiff_t k) {
    return k >= 0 && static_cast<std::size_t>(k) < word.size() && is_letter(word[k]);
  };
  auto hyphen_at = [&](std::ptrdiff_t k) {
    return k >= 0 && static_cast<std::size_t>(k) < word.size() && word[k] == U'-';
  };
  const auto h = static_cast<std::ptrdiff_t>(i);
  // "co-op" may break into "co-" and "op", but "x-ray" stays whole because only one letter
  // precedes its hyphen. In "a-b-cd" the second hyphen qualifies through the letter, hyphen,
  // letter form.
  const bool before = letter_at(h - 1) && (letter_at(h - 2) || (hyphen_at(h - 2) && letter_at(h - 3)));
  const bool after = letter_at(h + 1) && (letter_at(h + 2) || (hyphen_at(h + 2) && letter_at(h + 3)));
  return before && after;
}

// Runs of blanks and words, words cut after the hyphens they may break at;
// views into `text`.
std::vector<View32> wrap_chunks(const Text32& text) {
  // The chunks cover the text without gaps and in order, which wrap_text relies on to treat a line
  // as one stretch. The text must outlive them.
  std::vector<View32> chunks;
  const View32 all(text);
  std::size_t i = 0;
  while (i < all.size()) {
    const bool blank = all[i] == U' ';
    std::size_t end = i;
    while (end < all.size() && (all[end] == U' ') == blank) ++end;
    if (blank) {
      chunks.push_back(all.substr(i, end - i));
    } else {
      const View32 word = all.substr(i, end - i);
      std::size_t start = 0;
      for (std::size_t k = 1; k < word.size(); ++k) {
        if (word[k] == U'-' && breaks_after_hyphen(word, k)) {
          chunks.push_back(word.substr(start, k + 1 - start));
          start = k + 1;
        }
      }
      // The remainder is never empty, since a break is allowed only where a letter follows the
      // hyphen.
      chunks.push_back(word.substr(start));
    }
    i = end;
  }
  return chunks;
}

// The emptiness test matters because cut_long_word can use up a whole chunk: with a width of 0, a
// one-character word leaves an empty view behind.
bool is_blank_chunk(View32 chunk) { return !chunk.empty() && chunk.front() == U' '; }

// Takes the part of an overlong word that fits the room left on a line
// `line_length` long, preferring a cut just after a hyphen, and returns its
// length. Only the room left is looked at, so a word of any length is cut in
// time linear in its length.
std::size_t cut_long_word(View32& word, std::size_t line_length, std::size_t width) {
  // The caller keeps line_length at or below width, so the unsigned subtraction cannot wrap. A
  // width of 0 still takes one character at a time, otherwise the wrap would never end.
  const std::size_t room = width < 1 ? 1 : width - line_length;
  if (room == 0) return 0;  // the line is full: the word starts the next one
  std::size_t end = room;
  if (word.size() > room) {
    // The search covers just the first `room` characters. With room 10, "abcd-123456789" is cut
    // after "abcd-", not after ten characters. A hyphen with nothing but hyphens before it is
    // ignored, so a row of dashes is cut at the full room.
    const std::size_t hyphen = word.rfind(U'-', room - 1);
    if (hyphen != View32::npos && hyphen > 0 &&
        word.substr(0, hyphen).find_first_not_of(U'-') != View32::npos) {
      end = hyphen + 1;
    }
  }
  end = std::min(end, word.size());
  word.remove_prefix(end);
  return end;
}

// ---- drawing ---------------------------------------------------------------

CanvasItem text_item(double x, double y, std::string text, std::string_view color, int size,
                     std::string style = {}, std::string_view anchor = "center") {
  CanvasItem item;
  item.kind = Kind::text;
  item.coords = {x, y};
  item.fill = std::string(color);
  item.text = std::move(text);
  item.font_size = size;
  item.font_style = std::move(style);
  item.anchor = std::string(anchor);
  return item;
}

// For a line the four numbers are its two ends and its colour goes in `fill`, with `outline` left
// empty.
CanvasItem box_item(Kind kind, double x0, double y0, double x1, double y1, std::string fill,
                    std::string_view outline, int width) {
  CanvasItem item;
  item.kind = kind;
  item.coords = {x0, y0, x1, y1};
  item.fill = std::move(fill);
  item.outline = std::string(outline);
  item.width = width;
  return item;
}

void add_grid(std::vector<CanvasItem>& out, const PlotBox& p, const Palette& c) {
  struct Area {
    Quadrant quadrant;
    double x0, y0, x1, y1;
  };
  // Canvas y grows downwards, so the areas with high influence are those starting at p.top.
  const Area areas[] = {
      {Quadrant::KEEP_SATISFIED, p.left, p.top, p.mid_x(), p.mid_y()},
      {Quadrant::KEY_PLAYER, p.mid_x(), p.top, p.right, p.mid_y()},
      {Quadrant::MONITOR, p.left, p.mid_y(), p.mid_x(), p.bottom},
      {Quadrant::KEEP_INFORMED, p.mid_x(), p.mid_y(), p.right, p.bottom},
  };
  for (const Area& a : areas) {
    out.push_back(box_item(Kind::rectangle, a.x0, a.y0, a.x1, a.y1,
                           _blend(c.surface, quadrant_color(a.quadrant), 0.12), c.grid_line, 1));
  }
  out.push_back(box_item(Kind::line, p.left, p.mid_y(), p.right, p.mid_y(), std::string(c.grid_line), "", 1));
  out.push_back(box_item(Kind::line, p.mid_x(), p.top, p.mid_x(), p.bottom, std::string(c.grid_line), "", 1));
  // The unfilled border comes last so that it lies over the outer edges of the tinted areas and
  // the ends of the middle lines.
  out.push_back(box_item(Kind::rectangle, p.left, p.top, p.right, p.bottom, "", c.border, 1));
}

void add_axis_labels(std::vector<CanvasItem>& out, const PlotBox& p, const Palette& c) {
  out.push_back(text_item(p.mid_x(), p.bottom + 34, "Kepentingan (Interest) →", c.muted, 9));
  CanvasItem influence = text_item(p.left - 44, p.mid_y(), "Pengaruh", c.muted, 9);
  influence.angle = 90;
  out.push_back(std::move(influence));
}

void add_captions(std::vector<CanvasItem>& out, const PlotBox& p, const Palette& c) {
  struct Caption {
    Quadrant quadrant;
    double x, title_y, strategy_y;
    const char* anchor;
  };
  const Caption captions[] = {
      {Quadrant::KEEP_SATISFIED, p.left + 14, p.top + 10, p.top + 28, "nw"},
      {Quadrant::KEY_PLAYER, p.right - 14, p.top + 10, p.top + 28, "ne"},
      {Quadrant::MONITOR, p.left + 14, p.bottom - 18, p.bottom - 38, "sw"},
      {Quadrant::KEEP_INFORMED, p.right - 14, p.bottom - 18, p.bottom - 38, "se"},
  };
  // Half the plot less 30: on a canvas 800 wide the plot is 700, giving 320. With the 14-pixel
  // inset, a wrapped line stops 16 pixels short of the middle.
  const int max_w = static_cast<int>((p.right - p.left) / 2 - 30);
  for (const Caption& caption : captions) {
    out.push_back(text_item(caption.x, caption.title_y,
                            std::string(domain::short_label(caption.quadrant)),
                            quadrant_color(caption.quadrant), 9, "bold", caption.anchor));
    // In the lower quadrants the anchor is the text's bottom corner, so the strategy sits above
    // its title and extra wrapped lines grow upwards, away from it.
    CanvasItem strategy = text_item(caption.x, caption.strategy_y,
                                    std::string(domain::strategy(caption.quadrant)), c.muted, 7,
                                    "", caption.anchor);
    strategy.wrap_width = std::max(max_w, 0);
    out.push_back(std::move(strategy));
  }
}

void add_bubble(std::vector<CanvasItem>& out, const StakeholderList& items, std::size_t index,
                double x, double y, std::size_t count, bool selected) {
  const domain::Stakeholder& s = *items[index];
  const double r = BUBBLE_RADIUS;
  CanvasItem oval = box_item(Kind::oval, x - r, y - r, x + r, y + r,
                             std::string(quadrant_color(s.quadrant())),
                             selected ? "#000000" : "#111827", selected ? 4 : 2);
  // Only the oval carries the hit and the index; the numbers drawn over it keep Hit::none.
  oval.hit = CanvasItem::Hit::bubble;
  oval.stakeholder = index;
  out.push_back(std::move(oval));
  out.push_back(text_item(x - 4, y, std::to_string(s.influence), "#ffffff", 9, "bold"));
  // `count` is the size of the whole cell, including members that are not drawn, so a stack of
  // three shows 3 even when one bubble is visible.
  if (count > 1) {
    out.push_back(text_item(x + 4, y - 7, std::to_string(count), "#ffffff", 6, "bold", "w"));
  }
}

void add_names(std::vector<CanvasItem>& out, const std::vector<Cell>& cells,
               const StakeholderList& items, const PlotBox& p, const Palette& c) {
  // The limit is on the whole list, not on a cell: 30 stakeholders still get names, 31 get none at
  // all.
  if (items.size() > MAX_NAMED_STAKEHOLDERS) return;
  for (const Cell& cell : cells) {
    std::string text;
    for (const std::string& line : wrap_text(joined_names(cell, items), NAME_WRAP)) {
      if (!text.empty()) text += '\n';
      text += line;
    }
    CanvasItem names = text_item(_scale(cell.interest, p.left, p.right),
                                 _scale(cell.influence, p.bottom, p.top) + BUBBLE_RADIUS + 12,
                                 std::move(text), c.text, 8);
    names.justify = "center";
    names.hit = CanvasItem::Hit::name;
    // Cells from group_cells have at least one member, so front() exists.
    names.stakeholder = cell.members.front();
    out.push_back(std::move(names));
  }
}

// ---- hover card --------------------------------------------------------------

// What the hover card adds to its labels' width: the body's padding on
// either side, then the ring on either side.
constexpr int HOVER_CARD_SIDE_PADDING = 12;
constexpr int HOVER_CARD_RING = 1;
// 2 * 12 + 2 * 1 = 26 pixels. The card's size and the room allowed for its labels both use this
// sum, so the two stay in step.
constexpr int HOVER_CARD_FRAME_WIDTH = 2 * HOVER_CARD_SIDE_PADDING + 2 * HOVER_CARD_RING;
// The least room the card keeps from the screen's edges.
constexpr int HOVER_CARD_SCREEN_MARGIN = 8;

}  // namespace

std::array<int, 3> _hex_to_rgb(std::string_view value) {
  // When the value is empty or all "#", the search finds nothing and the minimum turns that into
  // the end of the text, so the length check below throws.
  const std::size_t start = std::min(value.find_first_not_of('#'), value.size());
  const std::string_view digits = value.substr(start);
  const auto fail = [&] { return std::invalid_argument("not a colour: " + std::string(value)); };
  if (digits.size() < 6) throw fail();
  std::array<int, 3> rgb{};
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    const char* first = digits.data() + 2 * i;
    unsigned channel = 0;
    const auto [end, error] = std::from_chars(first, first + 2, channel, 16);
    // from_chars stops quietly at the first character that is no digit: "1g" reads as 1 without an
    // error, and only the end pointer shows that a character was left over.
    if (error != std::errc() || end != first + 2) throw fail();
    rgb[i] = static_cast<int>(channel);
  }
  return rgb;
}

// White mixed with black at 0.12 gives 255 - 30.6 = 224.4 per channel, hence "#e0e0e0". The ratio
// is not clamped and must stay within 0 to 1 for the channels to fit two digits.
std::string _blend(std::string_view base, std::string_view accent, double ratio) {
  const auto b = _hex_to_rgb(base);
  const auto a = _hex_to_rgb(accent);
  std::array<int, 3> mixed{};
  for (std::size_t i = 0; i < mixed.size(); ++i) {
    // The default rounding mode sends exact halves to the even neighbour.
    mixed[i] = static_cast<int>(std::nearbyint(b[i] + (a[i] - b[i]) * ratio));
  }
  return hex_color(mixed);
}

double _scale(int value, double low, double high) {
  const double span = high - low;
  const double padding = span * SCALE_PADDING;
  return low + padding + (value - 1) / 4.0 * (span - 2 * padding);
}

std::vector<Cell> group_cells(const StakeholderList& items) {
  std::vector<Cell> cells;
  std::map<std::pair<int, int>, std::size_t> cell_of;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto key = std::make_pair(items[i]->influence, items[i]->interest);
    // The map stores a position in `cells`, not a pointer, because push_back may move the cells.
    // Scores (5,3), (2,2), (5,3) give two cells with members 0, 2 and 1.
    auto [it, added] = cell_of.try_emplace(key, cells.size());
    if (added) cells.push_back({key.first, key.second, {}});
    cells[it->second].members.push_back(i);
  }
  return cells;
}

std::vector<std::size_t> visible_members(const Cell& cell, const StakeholderList& items,
                                         const std::optional<std::string>& selected_id) {
  std::vector<std::size_t> visible;
  for (std::size_t k = 0; k < cell.members.size(); ++k) {
    const std::size_t index = cell.members[k];
    // One test covers both reasons, so a member that is last and selected is listed once. Members
    // 2, 5, 9 with 5 selected give 5, 9.
    if (k + 1 == cell.members.size() || (selected_id && items[index]->id == *selected_id)) {
      visible.push_back(index);
    }
  }
  return visible;
}

std::string joined_names(const Cell& cell, const StakeholderList& items) {
  std::string text;
  for (const std::size_t index : cell.members) {
    // An empty `text` can only mean the first name, since a blank name still adds "?".
    if (!text.empty()) text += "; ";
    const std::string name = domain::trim_white_space(items[index]->name);
    text += name.empty() ? "?" : name;
  }
  return text;
}

// With width 10, "Dinas Kesehatan Kota" gives "Dinas", "Kesehatan" and "Kota": the second word
// would make 15 columns, and the blank after it fits but is trimmed.
std::vector<std::string> wrap_text(std::string_view text, std::size_t width) {
  const Text32 columns = wrap_columns(text);
  std::vector<View32> chunks = wrap_chunks(columns);
  std::vector<std::string> lines;
  std::size_t next = 0;
  while (next < chunks.size()) {
    // Blanks that open the text are kept, as no line exists yet. Skipping may pass the last chunk,
    // which leaves an empty line that is not stored.
    if (!lines.empty() && is_blank_chunk(chunks[next])) ++next;
    // The chunks follow one another in `columns`, so a line is one stretch
    // of it, from its first chunk on.
    const char32_t* const start = next < chunks.size() ? chunks[next].data() : nullptr;
    std::size_t length = 0;
    while (next < chunks.size() && length + chunks[next].size() <= width) {
      length += chunks[next++].size();
    }
    if (next < chunks.size() && chunks[next].size() > width) {
      // The cut shortens the chunk in place, so its rest opens the next line; `start` had to be
      // taken before that. With width 5, "ab abcdefgh" becomes "ab ab", "cdefg", "h".
      length += cut_long_word(chunks[next], length, width);
    }
    View32 line(start, length);
    if (!line.empty() && line.back() == U' ') {
      // On a line of blanks alone the search returns npos, and adding 1 wraps it to 0, which
      // leaves the line empty.
      line = line.substr(0, line.find_last_not_of(U' ') + 1);
    }
    if (!line.empty()) lines.push_back(to_utf8(line));
  }
  return lines;
}

PlotBox plot_box(int width, int height) {
  return {static_cast<double>(MARGIN.left), static_cast<double>(MARGIN.top),
          static_cast<double>(width - MARGIN.right), static_cast<double>(height - MARGIN.bottom)};
}

// A 120x20 name and two chips of 50x14 and 10x14 labels, with no role or organisation, make a body
// of 136x51 and a card of 162x74. These numbers must follow any change to the card's layout.
PixelSize hover_card_size(const HoverCardLabels& l) {
  auto chip = [](PixelSize caption, PixelSize value) {
    return PixelSize{caption.width + 4 + value.width, std::max(caption.height, value.height)};
  };
  const PixelSize influence = chip(l.influence_caption, l.influence_value);
  const PixelSize interest = chip(l.interest_caption, l.interest_value);
  const PixelSize metrics{influence.width + 8 + interest.width,
                          std::max(influence.height, interest.height)};
  int body_width = std::max(l.name.width, metrics.width);
  int body_height = l.name.height + 8 + 1 + 8 + metrics.height;
  if (l.role) {
    body_width = std::max(body_width, l.role->width);
    body_height += 1 + l.role->height;
  }
  if (l.organization) {
    body_width = std::max(body_width, l.organization->width);
    body_height += l.organization->height;
  }
  // Body padding, then the accent strip, then the ring.
  return {body_width + HOVER_CARD_FRAME_WIDTH, body_height + 8 + 10 + 3 + 2 * HOVER_CARD_RING};
}

int hover_card_label_room(int screen_w) {
  return screen_w - 2 * HOVER_CARD_SCREEN_MARGIN - HOVER_CARD_FRAME_WIDTH;
}

// Each axis flips by itself. On a screen 1920 wide, a 162-wide card at pointer x 1900 would end at
// 2078, past 1912, so it goes to 1726. The clamp to 0 comes last and wins over the gap to the
// pointer.
ScreenPoint hover_card_position(int x_root, int y_root, int w, int h, int screen_w, int screen_h) {
  int x = x_root + 16;
  int y = y_root + 16;
  if (x + w > screen_w - HOVER_CARD_SCREEN_MARGIN) x = x_root - w - 12;
  if (y + h > screen_h - HOVER_CARD_SCREEN_MARGIN) y = y_root - h - 12;
  return {std::max(0, x), std::max(0, y)};
}

std::vector<CanvasItem> matrix_scene(int width, int height, const Palette& colors,
                                     const StakeholderList& items,
                                     const std::optional<std::string>& selected_id) {
  std::vector<CanvasItem> out;
  // Tk reports a size of 1 for a widget it has not laid out yet, so such a call draws nothing.
  if (width <= 1 || height <= 1) return out;
  const PlotBox p = plot_box(width, height);
  add_grid(out, p, colors);
  add_axis_labels(out, p, colors);
  add_captions(out, p, colors);
  if (items.empty()) {
    out.push_back(text_item(p.mid_x(), p.mid_y() + 20, std::string(EMPTY_MATRIX_TEXT), colors.muted,
                            11, "italic"));
    return out;
  }
  const std::vector<Cell> cells = group_cells(items);
  for (const Cell& cell : cells) {
    const double cx = _scale(cell.interest, p.left, p.right);
    // Bottom is passed as the low end, which puts high influence at the top.
    const double cy = _scale(cell.influence, p.bottom, p.top);
    for (const std::size_t index : visible_members(cell, items, selected_id)) {
      const bool selected = selected_id && items[index]->id == *selected_id;
      add_bubble(out, items, index, cx, cy, cell.members.size(), selected);
    }
  }
  // Added after the last bubble, so a neighbouring cell's bubble cannot cover a name.
  add_names(out, cells, items, p, colors);
  return out;
}

}  // namespace stakeholder_map::presentation::views
