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

// One character of a word and its width.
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
    current_.width += metrics_.advance(control ? U'\uFFFD' : glyph.character, glyph.weight) * size_;
  }

  void finish_word() {
    if (!current_.runs.empty()) words_.push_back(std::exchange(current_, Word{}));
  }

  double size_;
  TextMetrics& metrics_;
  std::vector<Word> words_;
  Word current_;
  bool blank_pending_ = false;
  FontWeight blank_weight_ = FontWeight::regular;
};

class LineFiller {
 public:
  LineFiller(double size, double width, TextMetrics& metrics) : size_(size), width_(width), metrics_(metrics) {}

  void add(Word word) {
    if (!line_.runs.empty()) {
      const double blank = metrics_.advance(U' ', word.blank_weight) * size_;
      if (line_.width + blank + word.width <= width_ + kTolerance) {
        append_run(line_.runs, " ", word.blank_weight);
        append_word(word);
        line_.width += blank;
        return;
      }
      finish_line();
    }
    if (word.width > width_ + kTolerance) {
      cut(word);
    } else {
      append_word(word);
    }
  }

  std::vector<TextLine> take() {
    finish_line();
    return std::move(lines_);
  }

 private:
  void append_word(const Word& word) {
    for (const TextRun& run : word.runs) append_run(line_.runs, run.text, run.weight);
    line_.width += word.width;
  }

  // A word too wide for any line fills lines of its own, cut between
  // characters but never before a combining mark; each piece holds at least
  // one character. The last piece stays open for the words that follow.
  void cut(const Word& word) {
    for_each_character(word.runs, [this](const Glyph& glyph) {
      const double advance = metrics_.advance(glyph.character, glyph.weight) * size_;
      const bool fits = line_.width + advance <= width_ + kTolerance;
      if (!fits && !line_.runs.empty() && !g_unichar_ismark(glyph.character)) finish_line();
      append_run(line_.runs, glyph.utf8, glyph.weight);
      line_.width += advance;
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
