#include "stakeholder_map/infrastructure/csv_dialect.hpp"

#include <algorithm>

namespace stakeholder_map::infrastructure {
namespace {

constexpr char kQuote = '"';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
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
    : text_(text), delimiter_(delimiter) {
  for (const char c : {delimiter, kLineFeed, kCarriageReturn}) ends_field_[static_cast<unsigned char>(c)] = true;
}

bool CsvRecordReader::next(std::vector<std::string_view>& fields) {
  if (position_ >= text_.size()) return false;
  fields.clear();
  rebuilt_used_ = 0;
  if (at_line_end()) {
    skip_line_end();
    return true;
  }
  while (true) {
    fields.push_back(read_field());
    if (position_ >= text_.size() || at_line_end()) break;
    ++position_;  // the delimiter
  }
  skip_line_end();
  return true;
}

bool CsvRecordReader::at_line_end() const {
  return position_ < text_.size() && (text_[position_] == kLineFeed || text_[position_] == kCarriageReturn);
}

void CsvRecordReader::skip_line_end() {
  if (position_ >= text_.size()) return;
  if (text_[position_] == kCarriageReturn && position_ + 1 < text_.size() && text_[position_ + 1] == kLineFeed) {
    ++position_;
  }
  ++position_;
}

std::string_view CsvRecordReader::read_field() {
  if (position_ < text_.size() && text_[position_] == kQuote) return read_quoted();
  return read_unquoted();
}

// Takes characters up to the next delimiter or line end. Quotes here are
// ordinary characters; this is also how text after a closing quote is kept.
std::string_view CsvRecordReader::read_unquoted() {
  const std::size_t begin = position_;
  while (position_ < text_.size() && !ends_field_[static_cast<unsigned char>(text_[position_])]) ++position_;
  return text_.substr(begin, position_ - begin);
}

// Reads from an opening quote to the quote that closes it; a doubled quote
// stands for one. A quote still open at the end of the text ends there.
// Text after the closing quote joins the field. Most quoted fields are
// their text between the quotes and need no copy.
std::string_view CsvRecordReader::read_quoted() {
  ++position_;
  std::size_t closing = text_.find(kQuote, position_);
  if (closing == std::string_view::npos) closing = text_.size();
  const std::string_view first_part = text_.substr(position_, closing - position_);
  position_ = std::min(closing + 1, text_.size());
  const bool doubled = position_ < text_.size() && text_[position_] == kQuote;
  const bool rest_follows = position_ < text_.size() && !doubled && text_[position_] != delimiter_ && !at_line_end();
  if (!doubled && !rest_follows && first_part.find(kCarriageReturn) == std::string_view::npos) return first_part;

  std::string& field = fresh_rebuilt_field();
  append_unified(field, first_part);
  while (position_ < text_.size() && text_[position_] == kQuote) {  // a doubled quote
    field += kQuote;
    ++position_;
    closing = text_.find(kQuote, position_);
    if (closing == std::string_view::npos) closing = text_.size();
    append_unified(field, text_.substr(position_, closing - position_));
    position_ = std::min(closing + 1, text_.size());
  }
  field += read_unquoted();
  return field;
}

// Appends `part` with each CR LF and each lone CR as LF.
void CsvRecordReader::append_unified(std::string& field, std::string_view part) const {
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (part[i] != kCarriageReturn) {
      field += part[i];
      continue;
    }
    field += kLineFeed;
    if (i + 1 < part.size() && part[i + 1] == kLineFeed) ++i;
  }
}

std::string& CsvRecordReader::fresh_rebuilt_field() {
  if (rebuilt_used_ == rebuilt_.size()) rebuilt_.emplace_back();
  std::string& field = rebuilt_[rebuilt_used_++];
  field.clear();
  return field;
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
