/*
 * Times the CSV export of 100,000 generated stakeholders and then the import of the file it wrote.
 * The order matters: the last export supplies both the importer's input and the byte count behind
 * the two rates. The import result is checked against the row count before the group goes on to
 * report memory and remove its folder.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench.hpp"
#include "stakeholder_map/infrastructure/exporters/csv_exporter.hpp"
#include "stakeholder_map/infrastructure/importers/csv_importer.hpp"

namespace {

using namespace stakeholder_map;

// The report labels spell this number out, so they have to change with it.
constexpr int kRows = 100000;
constexpr int kRepeats = 5;

// Stakeholders as a large real project holds them: every column filled, some
// fields needing quotes, some notes over two lines.
std::vector<std::shared_ptr<domain::Stakeholder>> make_stakeholders() {
  std::vector<std::shared_ptr<domain::Stakeholder>> stakeholders;
  stakeholders.reserve(kRows);
  for (int i = 0; i < kRows; ++i) {
    const std::string number = std::to_string(i);
    // The remainders spread the variants over the rows: 14,286 organizations hold a comma and
    // 33,334 notes hold a line break. Row 7 gets influence 3 and interest 2. The enum casts are
    // unchecked, so each modulus must fit the values its enum has.
    stakeholders.push_back(std::make_shared<domain::Stakeholder>(domain::StakeholderFields{
        .name = "Pemangku Kepentingan " + number,
        .stakeholder_type = static_cast<domain::StakeholderType>(i % 3),
        .category = static_cast<domain::StakeholderCategory>(i % 2),
        .attitude = static_cast<domain::Attitude>(i % 4),
        .organization = i % 7 == 0 ? "Dinas A, Bidang " + number : "Organisasi " + number,
        .role = "Kepala Bagian",
        .influence = 1 + i % 5,
        .interest = 1 + (i / 5) % 5,
        .email = "orang" + number + "@contoh.id",
        .phone = "+62 812 0000 " + number,
        .notes = i % 3 == 0 ? "Catatan baris satu\nbaris dua" : "Catatan singkat",
        .tags = {"kebijakan", "anggaran daerah"},
        .engagement_plan = "Rapat koordinasi bulanan",
        .comm_frequency = static_cast<domain::CommFrequency>(i % 6),
        .comm_channel = static_cast<domain::CommChannel>(i % 6),
        .engagement_owner = "Sari",
    }));
  }
  return stakeholders;
}

const sandikar_bench::Registration registration{"csv", [] {
  const auto stakeholders = make_stakeholders();
  // The process id keeps two benchmark runs at the same time out of each other's files.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("sandikar_csv_bench_" + std::to_string(::getpid()));
  const std::filesystem::path target = folder / "stakeholder.csv";
  infrastructure::CsvExporter exporter;
  const double export_ms = sandikar_bench::median_ms(kRepeats, [&] { exporter.export_to(stakeholders, target); });
  // file_size throws when the file is missing, so an export that wrote nothing ends here instead
  // of yielding a rate.
  const auto bytes = static_cast<double>(std::filesystem::file_size(target));
  sandikar_bench::report_rate("csv export 100000 rows (median)", export_ms, bytes);
  infrastructure::CsvImporter importer;
  std::size_t imported = 0;
  sandikar_bench::report_rate("csv import 100000 rows (median)",
                              sandikar_bench::median_ms(kRepeats, [&] { imported = importer.load(target).total(); }),
                              bytes);
  // A count other than 100,000 would mean the timing covers a different amount of work.
  if (imported != kRows) std::abort();
  // This is the high-water mark of the whole process, so groups that ran earlier count towards it.
  sandikar_bench::report("csv peak memory", sandikar_bench::peak_memory_mib(), "MiB");
  std::filesystem::remove_all(folder);
}};

}  // namespace
