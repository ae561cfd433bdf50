#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stakeholder_map::infrastructure {

// Reads stakeholders from a CSV exchange file, also after a spreadsheet has
// saved it again: another delimiter, no byte-order mark, headings in another
// case or spacing, columns moved or missing.
class CsvImporter {
 public:
  // The key of a heading: trimmed, inner white space collapsed, lower-cased.
  static std::string _normalize(std::string_view name);

  // The delimiter a spreadsheet used, guessed from the first line of `text`:
  // comma, TAB, semicolon or bar; none when the line holds none of them.
  static std::optional<char> _sniff_delimiter(std::string_view text);

  // A score 1 to 5 from a cell: a decimal number cut toward zero and brought
  // into range; anything that is not a number (a decimal comma included) or
  // is not-a-number gives the default 3.
  static int _parse_scale(std::string_view value);

  // The tags of a cell, separated by semicolons or commas; blank ones dropped.
  static std::vector<std::string> _parse_tags(std::string_view value);
};

}  // namespace stakeholder_map::infrastructure
