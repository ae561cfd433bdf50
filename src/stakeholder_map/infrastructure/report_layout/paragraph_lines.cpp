#include "stakeholder_map/infrastructure/report_layout/paragraph_lines.hpp"

#include <glib.h>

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

bool joins_words(char32_t c) { return c == 0x00A0 || c == 0x2007 || c == 0x202F; }
bool breaks_words(char32_t c) { return domain::is_white_space(c) && !joins_words(c); }

struct Word {
  std::vector<TextRun> runs;
  double width = 0;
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
    if (current_.runs.empty()) current_.blank_weight = blank_weight_;
    blank_pending_ = false;
    const bool control = g_unichar_iscntrl(glyph.character);
    append_run(current_.runs, control ? kReplacementCharacter : glyph.utf8, glyph.weight);
  }

  void finish_word() {
    if (current_.runs.empty()) return;
    current_.width = metrics_.line_width(current_.runs) * size_;
    words_.push_back(std::exchange(current_, Word{}));
  }

  double size_;
  TextMetrics& metrics_;
  std::vector<Word> words_;
  Word current_;
  bool blank_pending_ = false;
  FontWeight blank_weight_ = FontWeight::regular;
};

// Fills lines word by word. Each longer line is measured whole, as it will
// be drawn: a blank or a character can be wider in a line than alone.
class LineFiller {
 public:
  LineFiller(double size, double width, TextMetrics& metrics) : size_(size), width_(width), metrics_(metrics) {}

  void add(Word word) {
    if (!line_.runs.empty()) {
      std::vector<TextRun> longer = line_.runs;
      append_run(longer, " ", word.blank_weight);
      for (const TextRun& run : word.runs) append_run(longer, run.text, run.weight);
      const double width = measure(longer);
      if (fits(width)) {
        line_ = {std::move(longer), width};
        return;
      }
      finish_line();
    }
    if (fits(word.width)) {
      line_ = {std::move(word.runs), word.width};
    } else {
      cut(word);
    }
  }

  std::vector<TextLine> take() {
    finish_line();
    return std::move(lines_);
  }

 private:
  double measure(const std::vector<TextRun>& runs) { return metrics_.line_width(runs) * size_; }
  bool fits(double width) const { return width <= width_ + kTolerance; }

  // A word too wide for any line fills lines of its own, cut between
  // characters but never before a combining mark; each piece holds at least
  // one character. The last piece stays open for the words that follow.
  void cut(const Word& word) {
    for_each_character(word.runs, [this](const Glyph& glyph) {
      std::vector<TextRun> longer = line_.runs;
      append_run(longer, glyph.utf8, glyph.weight);
      double width = measure(longer);
      if (!fits(width) && !line_.runs.empty() && !g_unichar_ismark(glyph.character)) {
        finish_line();
        longer = {{std::string(glyph.utf8), glyph.weight}};
        width = measure(longer);
      }
      line_ = {std::move(longer), width};
    });
  }

  void finish_line() {
    if (!line_.runs.empty()) lines_.push_back(std::exchange(line_, TextLine{}));
  }

  double size_;
  double width_;
  TextMetrics& metrics_;
  std::vector<TextLine> lines_;
  TextLine line_;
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
