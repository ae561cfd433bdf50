#include "stakeholder_map/infrastructure/report_layout/paragraph_lines.hpp"

#include <glib.h>
#include <pango/pango.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "stakeholder_map/domain/text.hpp"

namespace stakeholder_map::infrastructure::report_layout {
namespace {

// Widths that agree to this much count as equal: sums of advances carry
// rounding noise, and a word that fits exactly must not wrap.
constexpr double kTolerance = 1e-6;
constexpr std::string_view kReplacementCharacter = "\uFFFD";
// A line whose characters may make it wider than this many columns is not
// laid out whole to learn whether it fits: a word tens of thousands of
// characters long would be too wide for Pango's units and read as 0 wide.
constexpr double kColumnsLaidOutWhole = 2;

bool joins_words(char32_t c) { return c == 0x00A0 || c == 0x2007 || c == 0x202F; }
bool breaks_words(char32_t c) { return domain::is_white_space(c) && !joins_words(c); }

WidthRange operator+(const WidthRange& a, const WidthRange& b) { return {a.least + b.least, a.most + b.most}; }
WidthRange operator-(const WidthRange& a, const WidthRange& b) { return {a.least - b.least, a.most - b.most}; }
WidthRange scaled(const WidthRange& range, double size) { return {range.least * size, range.most * size}; }
WidthRange widened(const WidthRange& range, double by) { return {range.least - by, range.most + by}; }

struct Word {
  std::vector<TextRun> runs;
  WidthRange width;  // with the blanks that may stand beside it
  FontWeight blank_weight = FontWeight::regular;  // of the blank before it
};

// One character of a word.
struct Glyph {
  std::string_view utf8;
  char32_t character;
  FontWeight weight;
};

template <typename Visit>
void for_each_character(const std::vector<TextRun>& runs, Visit visit) {
  for (const TextRun& run : runs) {
    const char* const end = run.text.data() + run.text.size();
    for (const char* at = run.text.data(); at < end;) {
      const char* next = g_utf8_next_char(at);
      visit(Glyph{std::string_view(at, static_cast<std::size_t>(next - at)), g_utf8_get_char(at), run.weight});
      at = next;
    }
  }
}

class WordSplitter {
 public:
  WordSplitter(double size, TextMetrics& metrics) : size_(size), metrics_(metrics) {}

  std::vector<Word> split(const std::vector<TextRun>& runs) {
    for_each_character(runs, [this](const Glyph& glyph) { take(glyph); });
    finish_word();
    return std::move(words_);
  }

 private:
  void take(const Glyph& glyph) {
    if (breaks_words(glyph.character)) {
      finish_word();
      if (!blank_pending_) blank_weight_ = glyph.weight;
      blank_pending_ = true;
      return;
    }
    const bool control = g_unichar_iscntrl(glyph.character);
    const CharacterWidth measured = metrics_.character_width(control ? U'\uFFFD' : glyph.character, glyph.weight);
    if (current_.runs.empty()) {
      current_.blank_weight = blank_weight_;
      first_blank_spread_ = measured.blank_spread;
    }
    blank_pending_ = false;
    append_run(current_.runs, control ? kReplacementCharacter : glyph.utf8, glyph.weight);
    current_.width = current_.width + measured.share;
    last_blank_spread_ = measured.blank_spread;
  }

  void finish_word() {
    if (current_.runs.empty()) return;
    current_.width = scaled(widened(current_.width, first_blank_spread_ + last_blank_spread_), size_);
    words_.push_back(std::exchange(current_, Word{}));
  }

  double size_;
  TextMetrics& metrics_;
  std::vector<Word> words_;
  Word current_;
  double first_blank_spread_ = 0;
  double last_blank_spread_ = 0;
  bool blank_pending_ = false;
  FontWeight blank_weight_ = FontWeight::regular;
};

// Where a word may be cut without parting what is drawn as one character (a
// letter and its marks, a flag, a keycap, emoji joined into one picture):
// Pango's cursor positions in the word's whole text, whatever runs it spans,
// as counts of characters from its start, its end last. The report's
// layouts keep their context's default language, and so does this.
std::vector<std::size_t> cluster_ends(const std::vector<TextRun>& runs) {
  std::string text;
  for (const TextRun& run : runs) text += run.text;
  const auto characters = static_cast<std::size_t>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size())));
  std::vector<PangoLogAttr> attributes(characters + 1);
  pango_get_log_attrs(text.data(), static_cast<int>(text.size()), -1, pango_language_get_default(), attributes.data(),
                      static_cast<int>(attributes.size()));
  std::vector<std::size_t> ends;
  for (std::size_t at = 1; at < characters; ++at) {
    if (attributes[at].is_cursor_position) ends.push_back(at);
  }
  ends.push_back(characters);
  return ends;
}

// The characters of a text too wide to lay out whole, and where it may be
// cut: between clusters only.
class Letters {
 public:
  Letters(const std::vector<TextRun>& runs, double size, TextMetrics& metrics) : ends_(cluster_ends(runs)) {
    for_each_character(runs, [&](const Glyph& glyph) {
      const CharacterWidth measured = metrics.character_width(glyph.character, glyph.weight);
      glyphs_.push_back(glyph);
      before_.push_back(before_.back() + scaled(measured.share, size));
      last_blank_spread_ = measured.blank_spread * size;
    });
  }

  std::size_t length() const { return glyphs_.size(); }
  // The places a piece from `start` may end, the shortest piece first.
  std::span<const std::size_t> ends_after(std::size_t start) const {
    return {std::upper_bound(ends_.begin(), ends_.end(), start), ends_.end()};
  }
  WidthRange width(std::size_t start, std::size_t end) const { return before_[end] - before_[start]; }
  std::vector<TextRun> runs(std::size_t start, std::size_t end) const {
    std::vector<TextRun> runs;
    for (std::size_t at = start; at < end; ++at) append_run(runs, glyphs_[at].utf8, glyphs_[at].weight);
    return runs;
  }
  // Of the blanks beside its last character, for the words that follow it.
  double last_blank_spread() const { return last_blank_spread_; }

 private:
  std::vector<Glyph> glyphs_;
  std::vector<WidthRange> before_{WidthRange{}};  // [i]: of the characters before the i-th
  std::vector<std::size_t> ends_;
  double last_blank_spread_ = 0;
};

// Fills lines word by word. A line's width is known within a range from
// its characters alone; only where that range leaves in doubt whether the
// line fits, or to learn the width of a finished line, is the line measured
// as it will be drawn (whole, or in pieces from its start where it may be
// far wider than a column): a blank or a character can be wider in a line
// than alone.
class LineFiller {
 public:
  LineFiller(double size, double width, TextMetrics& metrics) : size_(size), width_(width), metrics_(metrics) {}

  void add(Word word) {
    if (!line_.runs.empty()) {
      std::vector<TextRun> longer = line_.runs;
      append_run(longer, " ", word.blank_weight);
      for (const TextRun& run : word.runs) append_run(longer, run.text, run.weight);
      const WidthRange range = line_.range + blank(word.blank_weight) + word.width;
      if (const Verdict verdict = judge(longer, range); verdict.fits) {
        line_ = {std::move(longer), range, verdict.width};
        return;
      }
      finish_line();
    }
    if (const Verdict verdict = judge(word.runs, word.width); verdict.fits) {
      line_ = {std::move(word.runs), word.width, verdict.width};
    } else {
      cut(word);
    }
  }

  std::vector<TextLine> take() {
    finish_line();
    return std::move(lines_);
  }

 private:
  // A line being filled: its runs, bounds on its width, and its width once
  // known.
  struct OpenLine {
    std::vector<TextRun> runs;
    WidthRange range;
    std::optional<double> width;
  };

  struct Verdict {
    bool fits;
    std::optional<double> width;
  };

  double measure(const std::vector<TextRun>& runs) { return metrics_.line_width(runs) * size_; }
  bool fits(double width) const { return width <= width_ + kTolerance; }
  WidthRange blank(FontWeight weight) { return scaled(metrics_.character_width(U' ', weight).share, size_); }

  // Whether a line of `runs` whose width lies in `range` fits, and its width
  // where that is known. The line is laid out only when the range reaches
  // across the limit: whole when it can be at most a couple of columns wide,
  // else piece by piece from its start.
  Verdict judge(const std::vector<TextRun>& runs, const WidthRange& range) {
    if (range.least == range.most) return {fits(range.least), range.least};
    if (fits(range.most)) return {true, std::nullopt};
    if (!fits(range.least)) return {false, std::nullopt};
    if (range.most > kColumnsLaidOutWhole * width_) return judge_in_pieces(runs);
    const double width = measure(runs);
    return {fits(width), width};
  }

  // A line fits when the longest piece from its start that fits is all of
  // it. (A line of one cluster is that piece whatever its width, and stands
  // alone as a cut word's cluster would.)
  Verdict judge_in_pieces(const std::vector<TextRun>& runs) {
    const Letters letters(runs, size_, metrics_);
    const auto [end, width] = longest_piece(letters, 0);
    if (end < letters.length()) return {false, std::nullopt};
    return {true, width};
  }

  // A word too wide for any line fills lines of its own, cut between
  // clusters; each piece holds at least one cluster, so a cluster wider than
  // the line stands alone on one. The last piece stays open for the words
  // that follow.
  void cut(const Word& word) {
    const Letters letters(word.runs, size_, metrics_);
    for (std::size_t start = 0; start < letters.length();) {
      const auto [end, width] = longest_piece(letters, start);
      line_ = {letters.runs(start, end), letters.width(start, end), width};
      if (end < letters.length()) finish_line();
      start = end;
    }
    line_.range = widened(line_.range, letters.last_blank_spread());
  }

  // The end of the longest piece from `start` that fits, or of the shortest
  // piece where none does, and the piece's width where it is known. A piece
  // is judged with all of its last cluster: as it is drawn.
  std::pair<std::size_t, std::optional<double>> longest_piece(const Letters& letters, std::size_t start) {
    const std::span<const std::size_t> ends = letters.ends_after(start);
    // Both bounds grow with the piece: first come the ends whose piece surely
    // fits, then those in doubt, then those whose piece surely does not.
    const auto surely_fits = [&](std::size_t end) { return fits(letters.width(start, end).most); };
    const auto may_fit = [&](std::size_t end) { return fits(letters.width(start, end).least); };
    const auto first_failing = [&](std::size_t from, const auto& holds) {
      return static_cast<std::size_t>(std::partition_point(ends.begin() + from, ends.end(), holds) - ends.begin());
    };
    std::size_t fitting = first_failing(1, surely_fits) - 1;
    std::size_t too_long = first_failing(fitting + 1, may_fit);
    const WidthRange range = letters.width(start, ends[fitting]);
    std::optional<double> width;
    if (range.least == range.most) width = range.least;
    // Halves the ends in doubt by laying pieces out whole, none more than
    // about twice as long as one that fits, so that a wide doubt costs a few
    // layouts of about a line each.
    while (too_long - fitting > 1) {
      const std::size_t middle = std::min(fitting + (too_long - fitting) / 2, 2 * fitting + 1);
      const double measured = measure(letters.runs(start, ends[middle]));
      if (fits(measured)) {
        fitting = middle;
        width = measured;
      } else {
        too_long = middle;
      }
    }
    return {ends[fitting], width};
  }

  void finish_line() {
    if (line_.runs.empty()) return;
    const double width = line_.width ? *line_.width : measure(line_.runs);
    lines_.push_back({std::move(line_.runs), width});
    line_ = OpenLine{};
  }

  double size_;
  double width_;
  TextMetrics& metrics_;
  std::vector<TextLine> lines_;
  OpenLine line_;
};

}  // namespace

std::vector<TextLine> break_lines(const std::vector<TextRun>& runs, double size, double width, TextMetrics& metrics) {
  LineFiller filler(size, width, metrics);
  for (Word& word : WordSplitter(size, metrics).split(runs)) filler.add(std::move(word));
  return filler.take();
}

void draw_lines(Page& page, std::span<const TextLine> lines, const ParagraphStyle& style, double x, double top,
                double width) {
  double baseline = top + style.size;
  for (const TextLine& line : lines) {
    const double room = width - line.width;
    const double offset = style.alignment == Alignment::left     ? 0
                          : style.alignment == Alignment::centre ? room / 2
                                                                 : room;
    page.items.emplace_back(TextItem{x + offset, baseline, line.width, style.size, style.color, line.runs});
    baseline += style.leading;
  }
}

}  // namespace stakeholder_map::infrastructure::report_layout
