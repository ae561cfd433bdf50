#include "stakeholder_map/infrastructure/csv_dialect.hpp"

#include <algorithm>

namespace stakeholder_map::infrastructure {
namespace {

constexpr char kQuote = '"';
constexpr char kLineFeed = '\n';
constexpr char kWriteDelimiter = ',';
constexpr std::string_view kRecordEnd = "\r\n";
// A field holding any of these would be misread unless quoted. (A plain
// loop: find_first_of calls memchr once per character of the field.)
bool needs_quoting(std::string_view field) {
  return std::any_of(field.begin(), field.end(), [](char c) {
    return c == kWriteDelimiter || c == kQuote || c == '\r' || c == kLineFeed;
  });
}

}  // namespace

CsvRecordReader::CsvRecordReader(std::string_view text, char delimiter)
    : text_(text), delimiter_(delimiter) {}

bool CsvRecordReader::next(std::vector<std::string>& fields) {
  if (position_ >= text_.size()) return false;
  std::size_t count = 0;
  if (text_[position_] == kLineFeed) {
    ++position_;
    fields.clear();
    return true;
  }
  while (true) {
    if (count == fields.size()) fields.emplace_back();
    std::string& field = fields[count++];
    field.clear();
    if (position_ < text_.size() && text_[position_] == kQuote) read_quoted(field);
    read_unquoted_rest(field);
    if (at_record_end()) break;
    ++position_;  // the delimiter
  }
  if (position_ < text_.size()) ++position_;  // the line feed
  fields.resize(count);
  return true;
}

bool CsvRecordReader::at_record_end() const {
  return position_ >= text_.size() || text_[position_] == kLineFeed;
}

// Takes characters up to the next delimiter or line end. Quotes here are
// ordinary characters; this is also how text after a closing quote is kept.
void CsvRecordReader::read_unquoted_rest(std::string& field) {
  const std::size_t begin = position_;
  while (position_ < text_.size()) {
    const char c = text_[position_];
    if (c == delimiter_ || c == kLineFeed) break;
    ++position_;
  }
  field.append(text_, begin, position_ - begin);
}

// Reads from an opening quote to the quote that closes it; a doubled quote
// stands for one. A quote still open at the end of the text ends there.
void CsvRecordReader::read_quoted(std::string& field) {
  ++position_;
  while (position_ < text_.size()) {
    const std::size_t quote = text_.find(kQuote, position_);
    if (quote == std::string_view::npos) break;
    field.append(text_, position_, quote - position_);
    position_ = quote + 1;
    if (position_ >= text_.size() || text_[position_] != kQuote) return;
    field += kQuote;
    ++position_;
  }
  field.append(text_, position_);
  position_ = text_.size();
}

void append_csv_field(std::string& out, std::string_view field) {
  if (!needs_quoting(field)) {
    out += field;
    return;
  }
  out += kQuote;
  for (const char c : field) {
    if (c == kQuote) out += kQuote;
    out += c;
  }
  out += kQuote;
}

void append_csv_record(std::string& out, std::span<const std::string_view> fields) {
  bool first = true;
  for (const std::string_view field : fields) {
    if (!first) out += kWriteDelimiter;
    first = false;
    append_csv_field(out, field);
  }
  out += kRecordEnd;
}

}  // namespace stakeholder_map::infrastructure
