/*
 * Replaces the application's loading, saving, importing and exporting with versions that record
 * what they were given. The repository keeps projects in memory by path, the importer returns a
 * prepared result, and the exporters write no file but return the path with its suffix. The
 * repository and the importer note the call, then throw a pending failure, then do their work, so
 * a failed call is still recorded but stores nothing.
 */
#include "support/fake_ports.hpp"

#include <utility>

#include "stakeholder_map/application/path_suffix.hpp"
#include "stakeholder_map/domain/exceptions.hpp"

namespace sandikar_test {
namespace {

// A project that shares no stakeholder object with `project`, as if it had
// gone through a file.
dom::Project detached_copy(const dom::Project& project) {
  // This copies only the shared pointers; the loop then gives the copy its own objects. No
  // stakeholder pointer may be null.
  dom::Project copy = project;
  for (auto& stakeholder : copy.stakeholders) {
    stakeholder = std::make_shared<dom::Stakeholder>(*stakeholder);
  }
  return copy;
}

}  // namespace

void throw_pending(std::exception_ptr& failure) {
  // The failure is cleared before it is thrown, so it strikes once and the next call succeeds.
  if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
}

dom::Project FakeProjectRepository::load(const std::filesystem::path& source) {
  loaded.push_back(source);
  throw_pending(failure);
  if (disk) return disk->load(source);
  const auto found = files.find(source);
  if (found == files.end()) {
    throw dom::DomainError("File proyek tidak ditemukan: " + source.string());
  }
  // A fresh copy per load, so edits to a loaded project don't reach the stored one.
  return detached_copy(found->second);
}

std::filesystem::path FakeProjectRepository::save(const dom::Project& project,
                                                  const std::filesystem::path& target) {
  saved.push_back(target);
  throw_pending(failure);
  const std::filesystem::path written = written_path(target);
  // Stored under the path actually written, which is the one to load from; an earlier save there
  // is replaced.
  files.insert_or_assign(written, detached_copy(project));
  return written;
}

app::ImportResult FakeImporter::load(const std::filesystem::path& source) {
  sources.push_back(source);
  throw_pending(failure);
  return result;
}

std::filesystem::path FakeExporter::export_to(
    const std::vector<std::shared_ptr<dom::Stakeholder>>& list,
    const std::filesystem::path& requested) {
  stakeholders = list;
  target = requested;
  return app::with_forced_suffix(requested, extension());
}

std::filesystem::path FakeReportExporter::export_to(const dom::Project& reported,
                                                    const std::filesystem::path& requested,
                                                    const app::MatrixPng& png) {
  ++calls;
  // Only the address is kept, so the project must outlive any look at it.
  project = &reported;
  target = requested;
  matrix_png = png;
  return app::with_forced_suffix(requested, extension());
}

}  // namespace sandikar_test
