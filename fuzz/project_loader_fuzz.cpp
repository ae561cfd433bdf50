// The project loader on any bytes: a project whose scores are in range, or
// one of the failures the loader documents; nothing else.

#include "fuzz_support.hpp"
#include "stakeholder_map/domain/exceptions.hpp"
#include "stakeholder_map/infrastructure/mappers.hpp"
#include "stakeholder_map/infrastructure/repositories/json_project_repository.hpp"

using namespace stakeholder_map;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static infrastructure::JsonProjectRepository repository;
  const auto path = sandikar_fuzz::scratch_file("p.smap.json", sandikar_fuzz::as_text(data, size));
  try {
    const domain::Project project = repository.load(path);
    sandikar_fuzz::require(!project.name.empty(), "a project without a name loaded");
    for (const auto& stakeholder : project.stakeholders) {
      sandikar_fuzz::require(stakeholder->influence >= 1 && stakeholder->influence <= 5, "influence out of range");
      sandikar_fuzz::require(stakeholder->interest >= 1 && stakeholder->interest <= 5, "interest out of range");
    }
  } catch (const domain::DomainError&) {          // broken JSON, empty names, scores out of range
  } catch (const infrastructure::ContentError&) {  // values of the wrong kind
  } catch (const infrastructure::DecodingError&) { // bytes that are not UTF-8
  }
  return 0;
}
