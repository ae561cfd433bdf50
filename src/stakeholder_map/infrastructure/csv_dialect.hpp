#pragma once

// The record layout of the CSV exchange file, both ways: the writer produces
// exactly the layout the exporter promises, the reader accepts that layout and
// the variations a spreadsheet or a person may write (another delimiter, text
// after a closing quote, a quote left open at the end).

#include <array>
#include <cstddef>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stakeholder_map::infrastructure {

// Splits text into records. A line ends at LF, CR LF or a lone CR; inside a
// quoted field each of them belongs to the field as one LF.
class CsvRecordReader {
 public:
  CsvRecordReader(std::string_view text, char delimiter);

  // Reads the next record into `fields` (replacing its content) and returns
  // true, or returns false at the end of the text. A line with no characters
  // at all is a record with no fields; the caller decides what it means.
  // The fields view the text, or this reader where a field differs from its
  // text (quotes undoubled, line breaks unified); they stay valid until the
  // next call.
  bool next(std::vector<std::string_view>& fields);

 private:
  std::string_view read_field();
  std::string_view read_unquoted();
  std::string_view read_quoted();
  void append_unified(std::string& field, std::string_view part) const;
  std::string& fresh_rebuilt_field();
  bool at_line_end() const;
  void skip_line_end();

  std::string_view text_;
  std::size_t position_ = 0;
  char delimiter_;
  std::array<bool, 256> ends_field_{};  // by byte: the delimiter and the line breaks
  // Fields of the current record that had to be rebuilt; a deque keeps
  // each in place (views stay valid) and its capacity from record to record.
  std::deque<std::string> rebuilt_;
  std::size_t rebuilt_used_ = 0;
};

// Appends one field, enclosed in double quotes only when it holds a comma, a
// double quote, a CR or an LF (quotes inside are doubled). Everything else is
// written verbatim, blanks and all.
void append_csv_field(std::string& out, std::string_view field);

// Appends the fields separated by commas and ended by CR LF.
void append_csv_record(std::string& out, std::span<const std::string_view> fields);

}  // namespace stakeholder_map::infrastructure
