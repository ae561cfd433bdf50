#pragma once

// The interfaces through which the project service reaches files. The
// service is written against these only; the infrastructure adapters
// implement them. Every save and export returns the path it actually wrote,
// which may differ from the target (a suffix added or forced), and reports
// failure by throwing: DomainError for what the adapter recognises, other
// errors (chiefly std::filesystem::filesystem_error) unchanged. No operation
// keeps what it was given after it returns.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "stakeholder_map/application/dto.hpp"
#include "stakeholder_map/domain/entities.hpp"

namespace stakeholder_map::application {

// PNG bytes of the power/interest matrix, or none for a report without it.
using MatrixPng = std::optional<std::vector<std::uint8_t>>;

// Storage of whole projects.
class ProjectRepository {
 public:
  virtual ~ProjectRepository() = default;
  // The project stored at `source`, complete.
  virtual domain::Project load(const std::filesystem::path& source) = 0;
  // Stores `project` at `target`; returns the path written.
  virtual std::filesystem::path save(const domain::Project& project,
                                     const std::filesystem::path& target) = 0;
};

// Export of a stakeholder list to one file format.
class Exporter {
 public:
  virtual ~Exporter() = default;
  // The suffix the implementation writes, with its dot, in lower case.
  virtual std::string_view extension() const = 0;
  virtual std::filesystem::path export_to(
      const std::vector<std::shared_ptr<domain::Stakeholder>>& stakeholders,
      const std::filesystem::path& target) = 0;
};

// Import of stakeholder rows from an outside file.
class Importer {
 public:
  virtual ~Importer() = default;
  // The rows read from `source`, unvalidated, with the count left out.
  virtual ImportResult load(const std::filesystem::path& source) = 0;
};

// The report of one project.
class ReportExporter {
 public:
  virtual ~ReportExporter() = default;
  virtual std::string_view extension() const = 0;
  virtual std::filesystem::path export_to(const domain::Project& project,
                                          const std::filesystem::path& target,
                                          const MatrixPng& matrix_png) = 0;
};

}  // namespace stakeholder_map::application
