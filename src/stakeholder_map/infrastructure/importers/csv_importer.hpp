#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/application/dto.hpp"
#include "stakeholder_map/application/ports.hpp"

namespace stakeholder_map::infrastructure {

// Reads stakeholders from a CSV exchange file, also after a spreadsheet has
// saved it again: another delimiter, no byte-order mark, headings in another
// case or spacing, columns moved or missing.
class CsvImporter : public application::Importer {
 public:
  // The headings the importer reads, by their key. "Kuadran" is not among
  // them: the quadrant always follows from the two scores.
  enum class Column {
    NAMA, ORGANISASI, PERAN, JENIS, KATEGORI, SIKAP, PENGARUH, KEPENTINGAN, EMAIL, TELEPON,
    CATATAN, TAG, RENCANA_ENGAGEMENT, FREKUENSI_KOMUNIKASI, KANAL_KOMUNIKASI, PENANGGUNG_JAWAB
  };
  static constexpr std::size_t kColumnCount = 16;

  // The heading key of each column ("rencana engagement" for
  // RENCANA_ENGAGEMENT), in the order of Column.
  static const std::array<std::string_view, kColumnCount> kColumnKeys;

  // Where each column stands in the file: the position of the last heading
  // with that key, or none when the file has no such heading.
  using HeaderMap = std::array<std::optional<std::size_t>, kColumnCount>;

  // The cells of one data record, by position, as views of the file's text.
  using Record = std::vector<std::string_view>;

  // Reads the file. Throws domain::DomainError with a message for the user
  // when the file cannot be read (or is not UTF-8 text), has no heading, has
  // no "Nama" column, or gives no row with a name; std::bad_alloc when the
  // memory runs out while it is read. Returns at least one row.
  application::ImportResult load(const std::filesystem::path& source) override;

  // The key of a heading: trimmed, inner white space collapsed, lower-cased.
  static std::string _normalize(std::string_view name);

  // The delimiter a spreadsheet used, guessed from the first line of `text`:
  // comma, TAB, semicolon or bar; none when the line holds none of them.
  static std::optional<char> _sniff_delimiter(std::string_view text);

  // The positions of the known columns in a heading record.
  static HeaderMap _header_map(const Record& heading);

  // The trimmed cell of `raw` in column `key`; empty when the file has no
  // such column or the record is too short to reach it.
  std::string _get(const Record& raw, const HeaderMap& header_map, Column key) const;

  // One data record as stakeholder input; none when it has no name.
  std::optional<application::StakeholderInput> _parse_row(const Record& raw,
                                                          const HeaderMap& header_map) const;

  // A score 1 to 5 from a cell: a decimal number cut toward zero and brought
  // into range; anything that is not a number (a decimal comma included) or
  // is not-a-number gives the default 3.
  static int _parse_scale(std::string_view value);

  // The tags of a cell, separated by semicolons or commas; blank ones dropped.
  static std::vector<std::string> _parse_tags(std::string_view value);
};

}  // namespace stakeholder_map::infrastructure
