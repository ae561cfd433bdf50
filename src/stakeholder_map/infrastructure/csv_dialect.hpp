#pragma once

// The record layout of the CSV exchange file, both ways: the writer produces
// exactly the layout the exporter promises, the reader accepts that layout and
// the variations a spreadsheet or a person may write (another delimiter, text
// after a closing quote, a quote left open at the end).

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stakeholder_map::infrastructure {

// Splits text into records. Line breaks must already be plain LF; inside a
// quoted field an LF belongs to the field.
class CsvRecordReader {
 public:
  CsvRecordReader(std::string_view text, char delimiter);

  // Reads the next record into `fields` (replacing its content) and returns
  // true, or returns false at the end of the text. A line with no characters
  // at all is a record with no fields; the caller decides what it means.
  bool next(std::vector<std::string>& fields);

 private:
  void read_unquoted_rest(std::string& field);
  void read_quoted(std::string& field);
  bool at_record_end() const;

  std::string_view text_;
  std::size_t position_ = 0;
  char delimiter_;
};

// Appends one field, enclosed in double quotes only when it holds a comma, a
// double quote, a CR or an LF (quotes inside are doubled). Everything else is
// written verbatim, blanks and all.
void append_csv_field(std::string& out, std::string_view field);

// Appends the fields separated by commas and ended by CR LF.
void append_csv_record(std::string& out, std::span<const std::string_view> fields);

}  // namespace stakeholder_map::infrastructure
