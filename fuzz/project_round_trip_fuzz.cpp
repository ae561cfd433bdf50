// Load, save, load again: whatever loads saves to a file that loads to the
// same project, and saving that gives the same bytes.

#include "fuzz_support.hpp"
#include "stakeholder_map/domain/exceptions.hpp"
#include "stakeholder_map/infrastructure/mappers.hpp"
#include "stakeholder_map/infrastructure/repositories/json_project_repository.hpp"

using namespace stakeholder_map;

namespace {

// Compares by position, so the same stakeholders in another order count as a change. The sizes are
// compared first, which keeps the index valid for both lists.
bool same_stakeholders(const domain::Project& a, const domain::Project& b) {
  if (a.stakeholders.size() != b.stakeholders.size()) return false;
  for (std::size_t i = 0; i < a.stakeholders.size(); ++i) {
    const domain::Stakeholder& x = *a.stakeholders[i];
    const domain::Stakeholder& y = *b.stakeholders[i];
    if (x.id != y.id || x.name != y.name || x.influence != y.influence || x.interest != y.interest ||
        x.tags != y.tags || x.notes != y.notes || !(x.created_at == y.created_at) ||
        !(x.updated_at == y.updated_at)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One repository serves every run in the process, so whatever it keeps carries over from one
  // input to the next.
  static infrastructure::JsonProjectRepository repository;
  const auto source = sandikar_fuzz::scratch_file("source.smap.json", sandikar_fuzz::as_text(data, size));
  // Optional, so that the project can be built inside the try block and used after it.
  std::optional<domain::Project> first;
  try {
    first.emplace(repository.load(source));
  } catch (const domain::DomainError&) {
    return 0;
  } catch (const infrastructure::ContentError&) {
    return 0;
  } catch (const infrastructure::DecodingError&) {
    return 0;
  }
  // From here on nothing is caught: once an input has loaded, a failure to save it or to load the
  // saved file is a finding, even with an exception type accepted above.
  const auto saved = repository.save(*first, sandikar_fuzz::scratch_path("saved.smap.json"));
  const domain::Project second = repository.load(saved);
  sandikar_fuzz::require(second.id == first->id && second.name == first->name &&
                             second.description == first->description && second.created_at == first->created_at &&
                             second.updated_at == first->updated_at,
                         "the project changed in the round trip");
  sandikar_fuzz::require(same_stakeholders(*first, second), "a stakeholder changed in the round trip");
  // The comparison is with the first saved file, not the input, whose spacing or key order may
  // differ from what the repository writes.
  const std::string saved_bytes = sandikar_fuzz::read_file(saved);
  const auto saved_again = repository.save(second, sandikar_fuzz::scratch_path("again.smap.json"));
  sandikar_fuzz::require(sandikar_fuzz::read_file(saved_again) == saved_bytes, "saving again gave other bytes");
  return 0;
}
