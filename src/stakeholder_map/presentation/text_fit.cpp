#include "stakeholder_map/presentation/text_fit.hpp"

#include <glib.h>

#include <algorithm>

#include "stakeholder_map/presentation/text_shortening.hpp"

namespace stakeholder_map::presentation {

namespace {

constexpr std::string_view BLANKS = " \t\n\v\f\r";
constexpr std::string_view NAME_SEPARATOR = ", ";

// No more characters than pixels can show, taking each as at least a pixel
// wide: a safe approximation (zero-width marks exist, and a text of nothing
// else is cut short of what would show), which keeps the cost of a huge
// text that of a short one.
std::size_t character_budget(int width, std::size_t lines) {
  return static_cast<std::size_t>(std::max(width, 0)) * std::max<std::size_t>(lines, 1) + 1;
}

std::size_t character_count(std::string_view valid) {
  return static_cast<std::size_t>(g_utf8_strlen(valid.data(), static_cast<gssize>(valid.size())));
}


// Valid UTF-8 of at most the budget's characters, with every line break
// and tab as a blank: the lines made here are the only ones shown.
std::string prepared(std::string_view text, int width, std::size_t lines) {
  std::string flat = shorten_end(text, character_budget(width, lines));
  std::replace_if(flat.begin(), flat.end(),
                  [](char c) { return c != ' ' && BLANKS.find(c) != std::string_view::npos; }, ' ');
  return flat;
}

// The byte length of the longest beginning of valid UTF-8, of `fewest` to
// `most` characters, that fits `width` with `suffix` after it; `fewest`
// when none does. A longer beginning is never narrower, so halving finds it.
std::size_t fitting_beginning_bytes(std::string_view valid, std::size_t fewest, std::size_t most,
                                    std::string_view suffix, int width, const TextWidth& measure) {
  while (fewest < most) {
    const std::size_t middle = (fewest + most + 1) / 2;
    if (measure(std::string(valid.substr(0, prefix_bytes(valid, middle))) + std::string(suffix)) <= width) {
      fewest = middle;
    } else {
      most = middle - 1;
    }
  }
  return prefix_bytes(valid, fewest);
}

// A greedy wrap that stops after `max_lines` lines. `complete` tells
// whether all the text went into them; `last_start` is the byte where the
// last line begins.
struct Wrap {
  std::vector<std::string> lines;
  std::size_t consumed = 0;
  std::size_t last_start = 0;
  bool complete = true;
};

Wrap wrap(std::string_view text, int width, std::size_t max_lines, const TextWidth& measure) {
  Wrap result;
  std::string line;
  std::size_t line_start = 0;
  std::size_t at = text.find_first_not_of(BLANKS);
  const auto finish_line = [&](std::size_t next) {
    result.lines.push_back(std::move(line));
    result.last_start = line_start;
    line.clear();
    line_start = next;
    result.consumed = next;
    return result.lines.size() >= max_lines;
  };
  while (at != std::string_view::npos) {
    const std::size_t word_end = std::min(text.find_first_of(BLANKS, at), text.size());
    const std::string_view word = text.substr(at, word_end - at);
    std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
    if (measure(candidate) <= width) {
      if (line.empty()) line_start = at;
      line = std::move(candidate);
      at = text.find_first_not_of(BLANKS, word_end);
      result.consumed = at == std::string_view::npos ? text.size() : at;
      continue;
    }
    if (!line.empty()) {
      if (finish_line(at)) break;
      continue;
    }
    // A word too wide for a line of its own is cut where the line ends.
    const std::size_t cut = fitting_beginning_bytes(word, 1, character_count(word), "", width, measure);
    line_start = at;
    line = std::string(word.substr(0, cut));
    at += cut;
    if (finish_line(at)) break;
  }
  if (!line.empty()) {
    result.lines.push_back(std::move(line));
    result.last_start = line_start;
    result.consumed = text.size();
  }
  result.complete = result.consumed >= text.size() ||
                    text.find_first_not_of(BLANKS, result.consumed) == std::string_view::npos;
  return result;
}

std::string names_and_rest(const std::vector<std::string>& names, std::size_t shown,
                           std::size_t total) {
  std::string text;
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) text += NAME_SEPARATOR;
    text += names[i];
  }
  if (shown > 0) text += ' ';
  text += ELLIPSIS;
  text += " dan " + std::to_string(total - shown) + " lainnya";
  return text;
}

}  // namespace

std::string fit_width(std::string_view text, int width, const TextWidth& measure) {
  // Already cut to the budget, the text may end with "…" itself.
  const std::string valid = shorten_end(text, character_budget(width, 1));
  if (valid.empty() || measure(valid) <= width) return valid;
  const std::size_t kept = fitting_beginning_bytes(valid, 0, character_count(valid) - 1, ELLIPSIS, width, measure);
  return valid.substr(0, kept) + std::string(ELLIPSIS);
}

std::vector<std::string> fit_lines(std::string_view text, int width, std::size_t max_lines,
                                   const TextWidth& measure) {
  if (max_lines == 0) return {};
  const std::string flat = prepared(text, width, max_lines);
  if (measure(flat) <= width) return {flat};  // one line, blanks and all
  Wrap result = wrap(flat, width, max_lines, measure);
  if (!result.complete) {
    result.lines.back() = fit_width(std::string_view(flat).substr(result.last_start), width, measure);
  }
  return result.lines;
}

std::vector<std::string> fit_name_list(const std::vector<std::string>& names, int width,
                                       std::size_t max_lines, const TextWidth& measure) {
  if (names.empty() || max_lines == 0) return {};
  // Only the names that could reach the lines at all are joined, each cut
  // to one line with its comma, so that a huge name leaves room for others.
  const int name_width = width - measure(",");
  const std::size_t budget = character_budget(width, max_lines);
  std::vector<std::string> candidates;
  std::vector<std::size_t> ends;  // the byte where each name ends in `joined`
  std::string joined;
  std::size_t characters = 0;
  for (const auto& name : names) {
    if (characters > budget) break;
    candidates.push_back(fit_width(prepared(name, width, 1), name_width, measure));
    if (!joined.empty()) joined += NAME_SEPARATOR;
    joined += candidates.back();
    ends.push_back(joined.size());
    characters += character_count(candidates.back()) + NAME_SEPARATOR.size();
  }
  const Wrap all = wrap(joined, width, max_lines, measure);
  if (all.complete && candidates.size() == names.size()) return all.lines;
  // Those wholly in the lines, less as many as the count of the rest needs.
  std::size_t shown = static_cast<std::size_t>(
      std::upper_bound(ends.begin(), ends.end(), all.consumed) - ends.begin());
  for (;; --shown) {
    const std::string text = names_and_rest(candidates, shown, names.size());
    const Wrap attempt = wrap(text, width, max_lines, measure);
    if (attempt.complete) return attempt.lines;
    if (shown == 0) return fit_lines(text, width, max_lines, measure);
  }
}

std::string joined_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace stakeholder_map::presentation
