#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/application/dto.hpp"
#include "stakeholder_map/application/ports.hpp"
#include "stakeholder_map/domain/entities.hpp"

namespace stakeholder_map::application {

// Called after every change of the service's state.
using Listener = std::function<void()>;

// The one active project, its file, its unsaved-changes flag, and every use
// case the user interface needs. The project and its stakeholders are handed
// out as themselves (shared), never copied, and stay valid for their holders
// after the service drops them.
//
// Every change sets or clears the flag first and then notifies the listeners
// once, in subscription order over a copy of the list. A listener's exception
// is not caught: it ends that notification and reaches the caller, and the
// change stays in force. An operation that fails before its change leaves
// everything as it was and notifies nobody. Not thread-safe: UI thread only.
class ProjectService {
 public:
  using StakeholderList = std::vector<std::shared_ptr<domain::Stakeholder>>;

  explicit ProjectService(std::shared_ptr<ProjectRepository> repository);

  // Appends; a listener subscribed twice is called twice. Never removed.
  // An empty listener is refused with std::invalid_argument.
  void subscribe(Listener listener);

  // The active project; DomainError "Belum ada proyek yang dibuka." without one.
  std::shared_ptr<domain::Project> project() const;
  bool has_project() const noexcept { return project_ != nullptr; }
  // The file the project was opened from or last saved to.
  const std::optional<std::filesystem::path>& current_path() const noexcept { return path_; }
  bool is_dirty() const noexcept { return dirty_; }
  // "*Alpha — Sandikar" with unsaved changes, "Alpha — Sandikar" without,
  // "Sandikar" without a project.
  std::string window_title() const;

  // Replaces any active project without asking (asking is the caller's job).
  // Both return the project they made active, even when a listener has
  // already replaced or closed it again.
  std::shared_ptr<domain::Project> new_project(std::string name, std::string description = "");
  std::shared_ptr<domain::Project> open_project(const std::filesystem::path& path);
  // Saves to `path` when given and not empty, else to the current path;
  // returns (and remembers) the path the repository actually wrote.
  std::filesystem::path save_project(const std::optional<std::filesystem::path>& path = std::nullopt);
  void close_project();

  // A new list of the project's own stakeholders, in project order.
  StakeholderList get_stakeholders() const;
  // Creates, trims and validates a stakeholder from `data`, then appends it.
  std::shared_ptr<domain::Stakeholder> add_stakeholder(const StakeholderInput& data);
  // Validates `data` on a working copy; only then does the stored stakeholder
  // (the same object, pages hold it) take the new values.
  std::shared_ptr<domain::Stakeholder> update_stakeholder(std::string_view stakeholder_id,
                                                          const StakeholderInput& data);
  void remove_stakeholder(std::string_view stakeholder_id);

  // Stakeholders whose name, organisation, role, e-mail and tags, joined by
  // blanks and lower-cased, contain the trimmed, lower-cased query; a blank
  // query gives every stakeholder. Project order.
  StakeholderList search(std::string_view query) const;
  ProjectStatistics statistics() const;

  std::filesystem::path export_stakeholders(Exporter& exporter,
                                            const std::filesystem::path& target) const;
  std::filesystem::path export_report(ReportExporter& exporter,
                                      const std::filesystem::path& target,
                                      const MatrixPng& matrix_png = std::nullopt) const;

  // All or nothing: every row is validated before any is appended, so a bad
  // row leaves the project untouched. With at least one row the flag is set
  // and the listeners are notified once. Returns the importer's result.
  ImportResult import_stakeholders(Importer& importer, const std::filesystem::path& source);

 private:
  void notify();
  // Sets the unsaved-changes flag, then notifies.
  void mark_changed();
  // A new stakeholder holding `data`, trimmed and validated.
  static std::shared_ptr<domain::Stakeholder> stakeholder_from(const StakeholderInput& data);
  // Writes the 16 editable values of `data`, trimmed, into `stakeholder` and
  // validates it.
  static void apply_input(domain::Stakeholder& stakeholder, const StakeholderInput& data);

  std::shared_ptr<ProjectRepository> repository_;
  std::shared_ptr<domain::Project> project_;
  std::optional<std::filesystem::path> path_;
  bool dirty_ = false;
  std::vector<Listener> listeners_;
};

}  // namespace stakeholder_map::application
