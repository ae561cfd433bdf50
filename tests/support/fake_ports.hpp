#pragma once

// In-memory stand-ins for the adapters behind the application's ports, for
// tests of the service and of anything built on it.

#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "stakeholder_map/application/ports.hpp"

namespace sandikar_test {

namespace app = stakeholder_map::application;
namespace dom = stakeholder_map::domain;

// Rethrows and clears `failure` when one is set.
void throw_pending(std::exception_ptr& failure);

// Keeps saved projects in a map instead of files. Like the project-file
// repository it hands back independent copies and reports a missing file
// with "File proyek tidak ditemukan: <path>".
class FakeProjectRepository final : public app::ProjectRepository {
 public:
  dom::Project load(const std::filesystem::path& source) override;
  std::filesystem::path save(const dom::Project& project,
                             const std::filesystem::path& target) override;

  // The path save reports as written; the target itself unless changed.
  std::function<std::filesystem::path(const std::filesystem::path&)> written_path =
      [](const std::filesystem::path& target) { return target; };
  // Thrown by the next call, then cleared.
  std::exception_ptr failure;
  // When set, loads read real files through it instead of the map.
  std::shared_ptr<app::ProjectRepository> disk;

  std::map<std::filesystem::path, dom::Project> files;
  std::vector<std::filesystem::path> loaded;
  std::vector<std::filesystem::path> saved;
};

// Returns a prepared result, or throws a prepared failure.
class FakeImporter final : public app::Importer {
 public:
  app::ImportResult load(const std::filesystem::path& source) override;

  app::ImportResult result;
  std::exception_ptr failure;
  std::vector<std::filesystem::path> sources;
};

// Records what it was asked to export; writes nothing.
class FakeExporter final : public app::Exporter {
 public:
  std::string_view extension() const override { return ".csv"; }
  std::filesystem::path export_to(const std::vector<std::shared_ptr<dom::Stakeholder>>& list,
                                  const std::filesystem::path& target) override;

  std::vector<std::shared_ptr<dom::Stakeholder>> stakeholders;
  std::filesystem::path target;
};

// Records what it was asked to report; writes nothing.
class FakeReportExporter final : public app::ReportExporter {
 public:
  std::string_view extension() const override { return ".pdf"; }
  std::filesystem::path export_to(const dom::Project& project, const std::filesystem::path& target,
                                  const app::MatrixPng& matrix_png) override;

  const dom::Project* project = nullptr;
  std::filesystem::path target;
  app::MatrixPng matrix_png;
  int calls = 0;
};

}  // namespace sandikar_test
