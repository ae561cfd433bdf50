/*
 * Escapes plain text for mark-up and turns mark-up into weighted runs. Parsing goes once from left
 * to right, looking up each "<" or "&" it meets in one table; text it has produced is not scanned
 * again, so "&amp;lt;" shows as "&lt;".
 */
#include "stakeholder_map/infrastructure/report_layout/markup.hpp"

#include <array>

#include "stakeholder_map/domain/text.hpp"

namespace stakeholder_map::infrastructure::report_layout {
namespace {

struct Mark {
  std::string_view written;
  std::string_view text;  // what an entity stands for; empty for a tag
  bool opens_bold = false;
  bool closes_bold = false;
};

constexpr std::array<Mark, 6> kMarks{{
    {"<b>", "", true, false},
    {"</b>", "", false, true},
    {"&nbsp;", "\u00A0"},
    {"&amp;", "&"},
    {"&lt;", "<"},
    {"&gt;", ">"},
}};

const Mark* mark_at(std::string_view rest) {
  for (const Mark& mark : kMarks) {
    if (rest.starts_with(mark.written)) return &mark;
  }
  return nullptr;
}

}  // namespace

// Works in one pass over the input, so the "&" of an entity it adds is not escaped again.
std::string escape_markup(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::vector<TextRun> parse_markup(std::string_view markup, FontWeight base) {
  // `rest` views this string, which must therefore outlive the loop.
  const std::string valid = domain::make_valid_utf8(markup);
  std::string_view rest = valid;
  std::vector<TextRun> runs;
  FontWeight weight = base;
  while (!rest.empty()) {
    const std::size_t special = rest.find_first_of("<&");
    append_run(runs, rest.substr(0, special), weight);
    if (special == std::string_view::npos) break;
    rest.remove_prefix(special);
    const Mark* mark = mark_at(rest);
    if (mark == nullptr) {
      // Only one character is consumed, so in "<<b>" the tag after the lone "<" is still found.
      append_run(runs, rest.substr(0, 1), weight);
      rest.remove_prefix(1);
      continue;
    }
    if (mark->opens_bold) weight = FontWeight::bold;
    // Bold does not nest: one "</b>" ends any number of "<b>".
    if (mark->closes_bold) weight = base;
    append_run(runs, mark->text, weight);
    rest.remove_prefix(mark->written.size());
  }
  return runs;
}

}  // namespace stakeholder_map::infrastructure::report_layout
