// The CSV importer on any bytes: named rows with scores in range, or one of
// its documented failures.

#include "fuzz_support.hpp"
#include "stakeholder_map/domain/exceptions.hpp"
#include "stakeholder_map/domain/text.hpp"
#include "stakeholder_map/infrastructure/importers/csv_importer.hpp"

using namespace stakeholder_map;

// DomainError is the only type caught, so another exception type leaves this function and ends the
// run as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The importer loads from a path, so the input goes through a real file; the fixed name means
  // each run overwrites the last one.
  const auto path = sandikar_fuzz::scratch_file("stakeholder.csv", sandikar_fuzz::as_text(data, size));
  try {
    const application::ImportResult result = infrastructure::CsvImporter().load(path);
    sandikar_fuzz::require(!result.rows.empty(), "an import without rows succeeded");
    for (const auto& row : result.rows) {
      // Trimming must change nothing: " Ani " would trim to "Ani", differ from itself and fail.
      sandikar_fuzz::require(!row.name.empty() && domain::trim_white_space(row.name) == row.name,
                             "a name is empty or untrimmed");
      sandikar_fuzz::require(row.influence >= 1 && row.influence <= 5, "influence out of range");
      sandikar_fuzz::require(row.interest >= 1 && row.interest <= 5, "interest out of range");
      for (const auto& tag : row.tags) sandikar_fuzz::require(!tag.empty(), "an empty tag");
    }
  } catch (const domain::DomainError&) {  // the importer's four failures
  }
  return 0;
}
