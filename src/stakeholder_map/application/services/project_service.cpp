/*
 * Keeps the active project, its path and its unsaved-changes flag in step while stakeholders are
 * edited, searched, counted, imported and exported. Each change follows one order: do what can
 * fail, assign the new state, then notify, so listeners see the finished state. Form and import
 * data both go through apply_input, which trims and validates. Operations that need a project get
 * it from project(), which throws when none is open.
 */
#include "stakeholder_map/application/services/project_service.hpp"

#include <stdexcept>
#include <utility>

#include "stakeholder_map/domain/enums.hpp"
#include "stakeholder_map/domain/exceptions.hpp"
#include "stakeholder_map/domain/text.hpp"

namespace stakeholder_map::application {
namespace {

using domain::trim_white_space;

// Trimmed tags, blank ones dropped; order and repeats kept.
std::vector<std::string> cleaned_tags(const std::vector<std::string>& tags) {
  std::vector<std::string> cleaned;
  for (const std::string& tag : tags) {
    std::string trimmed = trim_white_space(tag);
    if (!trimmed.empty()) cleaned.push_back(std::move(trimmed));
  }
  return cleaned;
}

std::string search_text(const domain::Stakeholder& s) {
  // The blanks between fields let a query span two of them: name "Ani" and organisation "Dinas"
  // give "ani dinas", which "ani d" finds. Without them the end of one field would run into the
  // next.
  std::string text = s.name + ' ' + s.organization + ' ' + s.role + ' ' + s.email;
  for (const std::string& tag : s.tags) text += ' ' + tag;
  return domain::utf8_lower(text);
}

// Every member of E mapped to zero, in declaration order.
template <typename E>
std::map<E, int> zero_counts() {
  std::map<E, int> counts;
  // Writing the zero creates the entry, so a member that no stakeholder uses still appears in the
  // statistics.
  for (const E member : domain::enum_members<E>()) counts[member] = 0;
  return counts;
}

double average(long long sum, std::size_t count) {
  // Both operands are converted first because integer division would drop the fraction: a sum of 7
  // over 2 gives 3.5, not 3. An empty project gives 0.0 instead of dividing by zero.
  return count == 0 ? 0.0 : static_cast<double>(sum) / static_cast<double>(count);
}

}  // namespace

ProjectService::ProjectService(std::shared_ptr<ProjectRepository> repository)
    : repository_(std::move(repository)) {
  if (!repository_) throw std::invalid_argument("ProjectService needs a repository");
}

void ProjectService::subscribe(Listener listener) {
  // An empty one would fail at every later change, after the change.
  if (!listener) throw std::invalid_argument("a listener must be callable");
  listeners_.push_back(std::move(listener));
}

void ProjectService::notify() {
  // A listener may subscribe another one while it runs, which could reallocate listeners_ under
  // the loop. With the copy, the newcomer is first called at the next change.
  const std::vector<Listener> listeners = listeners_;
  for (const Listener& listener : listeners) listener();
}

void ProjectService::mark_changed() {
  dirty_ = true;
  notify();
}

std::shared_ptr<domain::Project> ProjectService::project() const {
  if (!project_) throw domain::DomainError("Belum ada proyek yang dibuka.");
  return project_;
}

std::string ProjectService::window_title() const {
  if (!project_) return "Sandikar";
  return (dirty_ ? "*" : "") + project_->name + " \u2014 Sandikar";
}

std::shared_ptr<domain::Project> ProjectService::new_project(std::string name,
                                                             std::string description) {
  const auto created = std::make_shared<domain::Project>(
      domain::ProjectFields{.name = std::move(name), .description = std::move(description)});
  project_ = created;
  // A new project has no file yet, so saving it without a path is refused until one is given.
  path_.reset();
  mark_changed();
  return created;
}

std::shared_ptr<domain::Project> ProjectService::open_project(const std::filesystem::path& path) {
  // Loading comes before any assignment: if it throws, the previous project, path and flag remain,
  // and nobody is notified.
  const auto loaded = std::make_shared<domain::Project>(repository_->load(path));
  project_ = loaded;
  path_ = path;
  dirty_ = false;
  notify();
  return loaded;
}

std::filesystem::path ProjectService::save_project(
    const std::optional<std::filesystem::path>& path) {
  const std::optional<std::filesystem::path> target =
      path && !path->empty() ? path : path_;
  // This test runs before project() is called, so with neither a path nor a project the missing
  // location is what gets reported.
  if (!target) {
    throw domain::DomainError("Lokasi penyimpanan belum ditentukan (Save As diperlukan).");
  }
  std::filesystem::path written = repository_->save(*project(), *target);
  // The repository may have added a suffix, so the path it returns is remembered, not the
  // requested one. If save throws, this point is not reached and the project stays marked as
  // unsaved.
  path_ = written;
  dirty_ = false;
  notify();
  return written;
}

void ProjectService::close_project() {
  project_.reset();
  path_.reset();
  dirty_ = false;
  notify();
}

ProjectService::StakeholderList ProjectService::get_stakeholders() const {
  return project()->stakeholders;
}

std::shared_ptr<domain::Stakeholder> ProjectService::add_stakeholder(const StakeholderInput& data) {
  auto stakeholder = stakeholder_from(data);
  project()->add_stakeholder(stakeholder);
  mark_changed();
  return stakeholder;
}

std::shared_ptr<domain::Stakeholder> ProjectService::update_stakeholder(
    std::string_view stakeholder_id, const StakeholderInput& data) {
  const auto active = project();
  const auto stored = active->get_stakeholder(stakeholder_id);
  // apply_input writes its values before it validates them, so it must not run on the stored
  // object: a refused input would leave it half changed. The copy also carries over whatever the
  // input does not cover.
  domain::Stakeholder working = *stored;
  apply_input(working, data);
  *stored = std::move(working);
  stored->touch();
  active->replace_stakeholder(stored);
  mark_changed();
  return stored;
}

void ProjectService::remove_stakeholder(std::string_view stakeholder_id) {
  project()->remove_stakeholder(stakeholder_id);
  mark_changed();
}

ProjectService::StakeholderList ProjectService::search(std::string_view query) const {
  const std::string needle = domain::utf8_lower(trim_white_space(query));
  StakeholderList all = get_stakeholders();
  if (needle.empty()) return all;
  StakeholderList found;
  for (auto& stakeholder : all) {
    if (search_text(*stakeholder).find(needle) != std::string::npos) {
      // Moving is harmless to the project, since all is this call's own list of pointers; the text
      // was already matched before the pointer leaves it.
      found.push_back(std::move(stakeholder));
    }
  }
  return found;
}

ProjectStatistics ProjectService::statistics() const {
  const StakeholderList all = get_stakeholders();
  auto by_quadrant = zero_counts<domain::Quadrant>();
  auto by_category = zero_counts<domain::StakeholderCategory>();
  auto by_attitude = zero_counts<domain::Attitude>();
  long long influence_sum = 0;
  long long interest_sum = 0;
  for (const auto& s : all) {
    // Each stakeholder adds one to each of the three maps, so the counts in every map add up to
    // the total.
    ++by_quadrant[s->quadrant()];
    ++by_category[s->category];
    ++by_attitude[s->attitude];
    influence_sum += s->influence;
    interest_sum += s->interest;
  }
  return ProjectStatistics(all.size(), std::move(by_quadrant), std::move(by_category),
                           std::move(by_attitude), average(influence_sum, all.size()),
                           average(interest_sum, all.size()));
}

std::filesystem::path ProjectService::export_stakeholders(
    Exporter& exporter, const std::filesystem::path& target) const {
  return exporter.export_to(get_stakeholders(), target);
}

std::filesystem::path ProjectService::export_report(ReportExporter& exporter,
                                                    const std::filesystem::path& target,
                                                    const MatrixPng& matrix_png) const {
  return exporter.export_to(*project(), target, matrix_png);
}

ImportResult ProjectService::import_stakeholders(Importer& importer,
                                                 const std::filesystem::path& source) {
  ImportResult result = importer.load(source);
  // An import without rows changes nothing, so it needs no open project and leaves the flag alone.
  if (result.rows.empty()) return result;
  StakeholderList imported;
  imported.reserve(result.rows.size());
  std::shared_ptr<domain::Project> active;
  for (const StakeholderInput& row : result.rows) {
    imported.push_back(stakeholder_from(row));
    // The project is met after the first row, as if the rows were added one
    // by one: a bad first row reports itself, a missing project comes next.
    if (!active) active = project();
  }
  // Reached only once all rows have passed validation: if the third of three is bad, the first two
  // are not added either. The rows go straight to the project because the service's own
  // add_stakeholder would notify once per row.
  for (auto& stakeholder : imported) active->add_stakeholder(std::move(stakeholder));
  mark_changed();
  return result;
}

std::shared_ptr<domain::Stakeholder> ProjectService::stakeholder_from(const StakeholderInput& data) {
  auto stakeholder = std::make_shared<domain::Stakeholder>(domain::StakeholderFields{.name = data.name});
  apply_input(*stakeholder, data);
  return stakeholder;
}

void ProjectService::apply_input(domain::Stakeholder& s, const StakeholderInput& data) {
  s.name = trim_white_space(data.name);
  s.stakeholder_type = data.stakeholder_type;
  s.category = data.category;
  s.attitude = data.attitude;
  s.organization = trim_white_space(data.organization);
  s.role = trim_white_space(data.role);
  s.influence = data.influence;
  s.interest = data.interest;
  s.email = trim_white_space(data.email);
  s.phone = trim_white_space(data.phone);
  s.notes = trim_white_space(data.notes);
  s.tags = cleaned_tags(data.tags);
  s.engagement_plan = trim_white_space(data.engagement_plan);
  s.comm_frequency = data.comm_frequency;
  s.comm_channel = data.comm_channel;
  s.engagement_owner = trim_white_space(data.engagement_owner);
  // Validation comes last so that it judges the trimmed values: a name of blanks is checked as an
  // empty one. When it throws, the object already holds the new values, so callers pass one that
  // is not yet part of the project.
  s.validate();
}

}  // namespace stakeholder_map::application
