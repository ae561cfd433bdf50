#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "stakeholder_map/application/ports.hpp"
#include "stakeholder_map/domain/entities.hpp"

namespace stakeholder_map::infrastructure {

// Writes stakeholders as the CSV exchange file: UTF-8 with a byte-order mark,
// comma-separated, CR LF after every record, 17 Indonesian headings, labels
// rather than stored values. Spreadsheets open it directly and the importer
// reads it back.
class CsvExporter : public application::Exporter {
 public:
  static constexpr std::string_view kExtension = ".csv";

  static constexpr std::array<std::string_view, 17> _HEADERS{
      "Nama",     "Organisasi",         "Peran",                "Jenis",
      "Kategori", "Sikap",              "Pengaruh",             "Kepentingan",
      "Kuadran",  "Email",              "Telepon",              "Tag",
      "Catatan",  "Rencana Engagement", "Frekuensi Komunikasi", "Kanal Komunikasi",
      "Penanggung Jawab"};

  std::string_view extension() const override { return kExtension; }

  // Writes the stakeholders, in list order, to `target` with its suffix
  // forced to ".csv", creating missing folders; returns the path written.
  // The file is replaced whole through the safe save, so a failure (thrown
  // as std::filesystem::filesystem_error) leaves no partial file and an
  // existing one as it was.
  std::filesystem::path export_to(const std::vector<std::shared_ptr<domain::Stakeholder>>& stakeholders,
                                  const std::filesystem::path& target) override;
};

}  // namespace stakeholder_map::infrastructure
