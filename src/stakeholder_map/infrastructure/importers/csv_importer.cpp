#include "stakeholder_map/infrastructure/importers/csv_importer.hpp"

#include <glib.h>
#include <simdjson.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>

#include "stakeholder_map/domain/enums.hpp"
#include "stakeholder_map/domain/exceptions.hpp"
#include "stakeholder_map/domain/text.hpp"
#include "stakeholder_map/infrastructure/csv_dialect.hpp"
#include "stakeholder_map/infrastructure/whole_file.hpp"
#include "stakeholder_map/utils/decimal_magnitude.hpp"
#include "stakeholder_map/utils/logging_config.hpp"

namespace stakeholder_map::infrastructure {
namespace {

constexpr std::string_view kEmptyFile = "Berkas CSV kosong atau tidak memiliki baris header.";
constexpr std::string_view kNoNameColumn = "Kolom 'Nama' tidak ditemukan pada berkas CSV.";
constexpr std::string_view kNoRows = "Tidak ada baris data yang dapat diimpor.";
constexpr std::string_view kReadFailed = "Gagal membaca berkas: ";

constexpr char kComma = ',';

utils::Logger& module_logger() {
  static utils::Logger& logger =
      utils::get_logger("stakeholder_map.infrastructure.importers.csv_importer");
  return logger;
}

// Whether the character at `at` is white space; a byte that starts no
// valid character is not.
bool is_white_space_at(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return domain::is_white_space(lead);
  const gunichar c = g_utf8_get_char_validated(text.data() + at, static_cast<gssize>(text.size() - at));
  return c < 0x110000 && domain::is_white_space(static_cast<char32_t>(c));
}

// The text without surrounding white space, as a view of it:
// only the characters at both ends are looked at, and most cells start and
// end with a visible ASCII character.
std::string_view trimmed(std::string_view text) {
  const auto plainly_visible = [](char c) { return c > ' ' && c < 0x7F; };
  if (text.empty() || (plainly_visible(text.front()) && plainly_visible(text.back()))) return text;
  std::size_t begin = 0;
  while (begin < text.size() && is_white_space_at(text, begin)) {
    begin = static_cast<std::size_t>(g_utf8_next_char(text.data() + begin) - text.data());
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t last = end - 1;  // the start of the last character
    while (last > begin && (static_cast<unsigned char>(text[last]) & 0xC0) == 0x80) --last;
    // A blank followed by stray continuation bytes does not end the text.
    if (!is_white_space_at(text, last) || g_utf8_next_char(text.data() + last) != text.data() + end) break;
    end = last;
  }
  return text.substr(begin, end - begin);
}

// ---- Reading the file -----------------------------------------------------

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The position of the first byte that is not part of well-formed UTF-8.
// NUL is a character like any other here, though GLib stops at it.
std::optional<std::size_t> first_invalid_byte(std::string_view bytes) {
  if (simdjson::validate_utf8(bytes.data(), bytes.size())) return std::nullopt;  // the fast common answer
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    const gchar* stop = nullptr;
    if (g_utf8_validate(bytes.data() + offset, static_cast<gssize>(bytes.size() - offset), &stop)) {
      return std::nullopt;
    }
    offset = static_cast<std::size_t>(stop - bytes.data());
    if (bytes[offset] != '\0') return offset;
    ++offset;
  }
  return std::nullopt;
}

// A file saved in a single-byte code page would otherwise come in as
// mangled names; the user is told why instead.
void require_utf8(std::string_view bytes) {
  const std::optional<std::size_t> invalid = first_invalid_byte(bytes);
  if (!invalid) return;
  std::array<char, 8> hex{};
  g_snprintf(hex.data(), hex.size(), "0x%02X", static_cast<unsigned char>(bytes[*invalid]));
  throw domain::DomainError(std::string(kReadFailed) + "isi berkas bukan teks UTF-8 yang valid (byte " +
                            hex.data() + " pada posisi " + std::to_string(*invalid) + ")");
}

// The whole file, checked to be UTF-8 text.
FileBytes read_utf8_file(const std::filesystem::path& source) {
  FileBytes bytes;
  try {
    bytes = read_whole_file(source);
  } catch (const std::filesystem::filesystem_error& error) {
    std::throw_with_nested(domain::DomainError(std::string(kReadFailed) + error.code().message() +
                                               ": '" + source.string() + "'"));
  }
  require_utf8(bytes.view());
  return bytes;
}

// The text without the byte-order mark. Line breaks stay as they are: the
// record reader takes CR LF, CR and LF alike.
std::string_view without_byte_order_mark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

// ---- Scores and defaults --------------------------------------------------

constexpr int kDefaultScore = 3;
constexpr int kLowestScore = 1;
constexpr int kHighestScore = 5;

// ---- Delimiter guess ------------------------------------------------------

// The delimiters a spreadsheet may have used; the order settles ties.
constexpr std::array<char32_t, 4> kCandidates{U',', U'\t', U';', U'|'};
constexpr char32_t kBar = U'|';

bool is_line_break(char32_t c) {
  return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || (c >= 0x1C && c <= 0x1E) ||
         c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool is_quote(char32_t c) { return c == U'"' || c == U'\''; }

bool is_word_character(char32_t c) {
  if (c == U'_') return true;
  switch (g_unichar_type(static_cast<gunichar>(c))) {
    case G_UNICODE_LOWERCASE_LETTER:
    case G_UNICODE_MODIFIER_LETTER:
    case G_UNICODE_OTHER_LETTER:
    case G_UNICODE_TITLECASE_LETTER:
    case G_UNICODE_UPPERCASE_LETTER:
    case G_UNICODE_DECIMAL_NUMBER:
    case G_UNICODE_LETTER_NUMBER:
    case G_UNICODE_OTHER_NUMBER:
      return true;
    default:
      return false;
  }
}

// A character that may stand between fields.
bool is_separator(char32_t c) { return !is_word_character(c) && !is_line_break(c) && !is_quote(c); }

bool is_candidate(char32_t c) {
  return std::find(kCandidates.begin(), kCandidates.end(), c) != kCandidates.end();
}

// The characters of `text` up to its first line break. The text is valid UTF-8.
std::u32string first_line(std::string_view text) {
  std::u32string line;
  const char* position = text.data();
  const char* const end = text.data() + text.size();
  while (position < end) {
    const auto c = static_cast<char32_t>(g_utf8_get_char(position));
    if (is_line_break(c)) break;
    line += c;
    position = g_utf8_next_char(position);
  }
  return line;
}

// Looks for signs of quoted fields and the delimiters beside them. A quoted
// text opens with a quote character and closes at the first such character
// that is not doubled.
class QuoteEvidence {
 public:
  explicit QuoteEvidence(const std::u32string& line) : line_(line) {}

  // The delimiter with the most votes from the first kind of evidence that
  // occurs in the line; none when that evidence names no candidate.
  std::optional<char32_t> delimiter() {
    if (!count_enclosed_fields()) {
      if (!count_leading_field()) count_trailing_field();
    }
    return winner();
  }

 private:
  static constexpr std::size_t kNone = std::u32string::npos;

  // The position just past the quoted text that opens at `at`, else kNone.
  std::size_t quoted_end(std::size_t at) const {
    if (at >= line_.size() || !is_quote(line_[at])) return kNone;
    const char32_t quote = line_[at];
    std::size_t position = at + 1;
    while (true) {
      const std::size_t found = line_.find(quote, position);
      if (found == kNone) return kNone;
      if (found + 1 < line_.size() && line_[found + 1] == quote) {
        position = found + 2;
      } else {
        return found + 1;
      }
    }
  }

  // Where a quoted text after the separator at `at` (and one optional blank)
  // ends, else kNone.
  std::size_t quoted_after_separator(std::size_t at) const {
    if (!is_separator(line_[at])) return kNone;
    std::size_t start = at + 1;
    if (start < line_.size() && line_[start] == U' ') ++start;
    return quoted_end(start);
  }

  // Separator, quoted text, the same separator: every occurrence votes.
  bool count_enclosed_fields() {
    bool occurred = false;
    std::size_t at = 0;
    while (at < line_.size()) {
      const std::size_t end = quoted_after_separator(at);
      if (end != kNone && end < line_.size() && line_[end] == line_[at]) {
        occurred = true;
        vote(line_[at]);
        at = end + 1;
      } else {
        ++at;
      }
    }
    return occurred;
  }

  // A quoted text opening the line, followed by a separator.
  bool count_leading_field() {
    const std::size_t end = quoted_end(0);
    if (end == kNone || end >= line_.size() || !is_separator(line_[end])) return false;
    vote(line_[end]);
    return true;
  }

  // A separator and a quoted text that ends the line.
  void count_trailing_field() {
    for (std::size_t at = 0; at < line_.size(); ++at) {
      if (quoted_after_separator(at) == line_.size()) {
        vote(line_[at]);
        return;
      }
    }
  }

  void vote(char32_t separator) {
    if (!is_candidate(separator)) return;
    for (Tally& tally : tallies_) {
      if (tally.delimiter == separator) {
        ++tally.votes;
        return;
      }
    }
    tallies_.push_back({separator, 1});
  }

  // Most votes; on a tie the delimiter voted for first.
  std::optional<char32_t> winner() const {
    const Tally* best = nullptr;
    for (const Tally& tally : tallies_) {
      if (best == nullptr || tally.votes > best->votes) best = &tally;
    }
    if (best == nullptr) return std::nullopt;
    return best->delimiter;
  }

  struct Tally {
    char32_t delimiter;
    int votes;
  };

  const std::u32string& line_;
  std::vector<Tally> tallies_;  // in the order of their first vote
};

// Without quoting evidence: the only candidate in the line, else the first
// of comma, TAB and semicolon present; a bar wins only on its own.
std::optional<char32_t> delimiter_by_presence(const std::u32string& line) {
  std::vector<char32_t> present;
  for (const char32_t candidate : kCandidates) {
    if (line.find(candidate) != std::u32string::npos) present.push_back(candidate);
  }
  if (present.empty()) return std::nullopt;
  if (present.size() == 1) return present.front();
  return present.front() == kBar ? present[1] : present.front();
}

// ---- Scores ---------------------------------------------------------------

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of digits in which single underscores may stand between two
// digits, appending the digits to `digits`. Returns the number of digits.
std::size_t read_digits(std::string_view text, std::size_t& position, std::string& digits) {
  std::size_t count = 0;
  while (position < text.size()) {
    if (is_digit(text[position])) {
      digits += text[position++];
      ++count;
    } else if (text[position] == '_' && count > 0 && position + 1 < text.size() &&
               is_digit(text[position + 1])) {
      ++position;
    } else {
      break;
    }
  }
  return count;
}

bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (g_ascii_tolower(text[i]) != lower_word[i]) return false;
  }
  return true;
}

// A decimal number as a person or a spreadsheet may write it, with the sign
// taken apart (from_chars takes no plus sign) and underscores between digits
// removed. The parts that tell the size of a number too large or too small
// for a double are kept for that case.
struct DecimalText {
  bool negative = false;
  std::string unsigned_text;  // digits, point and exponent for from_chars
  std::size_t whole_digits = 0;  // significant digits before the point
  std::size_t leading_fraction_zeros = 0;
  long long exponent = 0;
};

std::optional<DecimalText> read_decimal(std::string_view text) {
  DecimalText number;
  std::size_t position = 0;
  if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
    number.negative = text[position++] == '-';
  }
  std::string whole;
  std::string fraction;
  read_digits(text, position, whole);
  if (position < text.size() && text[position] == '.') {
    ++position;
    read_digits(text, position, fraction);
  }
  if (whole.empty() && fraction.empty()) return std::nullopt;
  number.unsigned_text = whole + "." + fraction;
  number.whole_digits = whole.size() - std::min(whole.size(), whole.find_first_not_of('0'));
  number.leading_fraction_zeros = std::min(fraction.size(), fraction.find_first_not_of('0'));
  if (position < text.size() && (text[position] == 'e' || text[position] == 'E')) {
    ++position;
    std::string exponent;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
      exponent += text[position++];
    }
    std::string exponent_digits;
    if (read_digits(text, position, exponent_digits) == 0) return std::nullopt;
    exponent += exponent_digits;
    number.unsigned_text += "e" + exponent;
    const char* const first = exponent.data() + (exponent.front() == '+' ? 1 : 0);
    if (std::from_chars(first, exponent.data() + exponent.size(), number.exponent).ec != std::errc()) {
      // Too many digits to count: far beyond any double either way.
      number.exponent = exponent.front() == '-' ? std::numeric_limits<long long>::min()
                                                : std::numeric_limits<long long>::max();
    }
  }
  if (position != text.size()) return std::nullopt;
  return number;
}

// The value of a decimal text. One beyond the range of a double becomes an
// infinity or zero, whichever it is closer to.
double decimal_value(const DecimalText& number) {
  double magnitude = 0.0;
  const std::string& text = number.unsigned_text;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (result.ec == std::errc::result_out_of_range) {
    const long long lead_place = number.whole_digits > 0
                                     ? static_cast<long long>(number.whole_digits) - 1
                                     : -static_cast<long long>(number.leading_fraction_zeros) - 1;
    magnitude = utils::beyond_largest_double(number.exponent, lead_place) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return number.negative ? -magnitude : magnitude;
}

// The words for not-a-number and infinity, with an optional sign.
std::optional<double> special_value(std::string_view text) {
  double sign = 1.0;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    if (text.front() == '-') sign = -1.0;
    text.remove_prefix(1);
  }
  if (equals_ignoring_ascii_case(text, "nan")) return std::numeric_limits<double>::quiet_NaN();
  if (equals_ignoring_ascii_case(text, "inf") || equals_ignoring_ascii_case(text, "infinity")) {
    return sign * std::numeric_limits<double>::infinity();
  }
  return std::nullopt;
}

std::optional<double> read_number(std::string_view text) {
  if (text.size() == 1 && is_digit(text.front())) return text.front() - '0';  // the usual cell, read directly
  if (const auto special = special_value(text)) return special;
  if (const auto decimal = read_decimal(text)) return decimal_value(*decimal);
  return std::nullopt;
}

// ---- Tags -----------------------------------------------------------------

// Spreadsheet users separate tags with either; both mean the same.
constexpr std::string_view kTagSeparators = ";,";

}  // namespace

const std::array<std::string_view, CsvImporter::kColumnCount> CsvImporter::kColumnKeys{
    "nama",     "organisasi", "peran",   "jenis",   "kategori",           "sikap",
    "pengaruh", "kepentingan", "email",  "telepon", "catatan",            "tag",
    "rencana engagement", "frekuensi komunikasi", "kanal komunikasi", "penanggung jawab"};

namespace {

// The trimmed cell of `raw` in column `key`, as a view of the record.
std::string_view cell_of(const CsvImporter::Record& raw, const CsvImporter::HeaderMap& header_map,
                         CsvImporter::Column key) {
  const std::optional<std::size_t> position = header_map[static_cast<std::size_t>(key)];
  if (!position || *position >= raw.size()) return {};
  return trimmed(raw[*position]);
}

bool has_name_column(const CsvImporter::HeaderMap& header_map) {
  return header_map[static_cast<std::size_t>(CsvImporter::Column::NAMA)].has_value();
}

// Reads the heading record, with the comma or else the delimiter guessed
// from the first line, and leaves `reader` at the first data record.
CsvImporter::HeaderMap read_heading(std::string_view text, CsvRecordReader& reader) {
  reader = CsvRecordReader(text, kComma);
  CsvImporter::Record heading;
  if (!reader.next(heading) || heading.empty()) throw domain::DomainError(std::string(kEmptyFile));
  CsvImporter::HeaderMap header_map = CsvImporter::_header_map(heading);
  if (has_name_column(header_map)) return header_map;
  // Spreadsheets in many locales save with another delimiter.
  const std::optional<char> delimiter = CsvImporter::_sniff_delimiter(text);
  if (!delimiter || *delimiter == kComma) throw domain::DomainError(std::string(kNoNameColumn));
  reader = CsvRecordReader(text, *delimiter);
  reader.next(heading);  // there is a record: the comma read found one
  header_map = CsvImporter::_header_map(heading);
  if (!has_name_column(header_map)) throw domain::DomainError(std::string(kNoNameColumn));
  return header_map;
}

}  // namespace

application::ImportResult CsvImporter::load(const std::filesystem::path& source) {
  const FileBytes bytes = read_utf8_file(source);
  const std::string_view text = without_byte_order_mark(bytes.view());
  CsvRecordReader reader(text, kComma);  // read_heading decides the delimiter
  const HeaderMap header_map = read_heading(text, reader);
  application::ImportResult result;
  // Room for a row per line break, so the rows are never moved; room not
  // used is never touched. Bounded for files of very short lines.
  result.rows.reserve(std::min(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')),
                               text.size() / 64 + 1));
  Record raw;
  while (reader.next(raw)) {
    if (raw.empty()) continue;  // a line with no characters at all is no record
    if (auto row = _parse_row(raw, header_map)) {
      result.rows.push_back(std::move(*row));
    } else {
      ++result.skipped;
    }
  }
  if (result.rows.empty()) throw domain::DomainError(std::string(kNoRows));
  module_logger().info("Impor CSV dari %s: %d baris valid, %d dilewati.", source,
                       result.rows.size(), result.skipped);
  return result;
}

CsvImporter::HeaderMap CsvImporter::_header_map(const Record& heading) {
  HeaderMap header_map;
  for (std::size_t position = 0; position < heading.size(); ++position) {
    const std::string key = _normalize(heading[position]);
    const auto known = std::find(kColumnKeys.begin(), kColumnKeys.end(), key);
    // A later heading with the same key replaces an earlier one.
    if (known != kColumnKeys.end()) header_map[known - kColumnKeys.begin()] = position;
  }
  return header_map;
}

std::string CsvImporter::_get(const Record& raw, const HeaderMap& header_map, Column key) const {
  return std::string(cell_of(raw, header_map, key));
}

std::optional<application::StakeholderInput> CsvImporter::_parse_row(const Record& raw,
                                                                    const HeaderMap& header_map) const {
  std::string name = _get(raw, header_map, Column::NAMA);
  if (name.empty()) return std::nullopt;
  const auto view = [&](Column key) { return cell_of(raw, header_map, key); };
  const auto cell = [&](Column key) { return std::string(view(key)); };
  const auto member = [&](Column key, auto fallback) { return domain::enum_from_label(view(key), fallback); };
  using namespace domain;
  return application::StakeholderInput{
      .name = std::move(name),
      .stakeholder_type = member(Column::JENIS, StakeholderType::INDIVIDUAL),
      .category = member(Column::KATEGORI, StakeholderCategory::INTERNAL),
      .attitude = member(Column::SIKAP, Attitude::UNKNOWN),
      .organization = cell(Column::ORGANISASI),
      .role = cell(Column::PERAN),
      .influence = _parse_scale(view(Column::PENGARUH)),
      .interest = _parse_scale(view(Column::KEPENTINGAN)),
      .email = cell(Column::EMAIL),
      .phone = cell(Column::TELEPON),
      .notes = cell(Column::CATATAN),
      .tags = _parse_tags(view(Column::TAG)),
      .engagement_plan = cell(Column::RENCANA_ENGAGEMENT),
      .comm_frequency = member(Column::FREKUENSI_KOMUNIKASI, CommFrequency::UNSET),
      .comm_channel = member(Column::KANAL_KOMUNIKASI, CommChannel::UNSET),
      .engagement_owner = cell(Column::PENANGGUNG_JAWAB),
  };
}

std::string CsvImporter::_normalize(std::string_view name) {
  return domain::utf8_lower(domain::collapse_white_space(name));
}

std::optional<char> CsvImporter::_sniff_delimiter(std::string_view text) {
  const std::u32string line = first_line(text);
  std::optional<char32_t> delimiter = QuoteEvidence(line).delimiter();
  if (!delimiter) delimiter = delimiter_by_presence(line);
  if (!delimiter) return std::nullopt;
  return static_cast<char>(*delimiter);  // every candidate is ASCII
}

int CsvImporter::_parse_scale(std::string_view value) {
  const std::optional<double> number = read_number(trimmed(value));
  if (!number || std::isnan(*number)) return kDefaultScore;
  // Compared before any conversion, so huge values and infinities clamp too.
  if (!(*number >= kLowestScore)) return kLowestScore;
  if (*number >= kHighestScore) return kHighestScore;
  return static_cast<int>(*number);  // cuts toward zero
}

std::vector<std::string> CsvImporter::_parse_tags(std::string_view value) {
  std::vector<std::string> tags;
  std::size_t begin = 0;
  while (begin <= value.size()) {
    std::size_t end = value.find_first_of(kTagSeparators, begin);
    if (end == std::string_view::npos) end = value.size();
    const std::string_view tag = trimmed(value.substr(begin, end - begin));
    if (!tag.empty()) tags.emplace_back(tag);
    begin = end + 1;
  }
  return tags;
}

}  // namespace stakeholder_map::infrastructure
