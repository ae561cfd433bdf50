#include "stakeholder_map/presentation/views/list_view.hpp"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>

#include "stakeholder_map/domain/text.hpp"

namespace stakeholder_map::presentation::views {

namespace {

using domain::Stakeholder;

constexpr std::string_view EM_DASH = "\u2014";

SortValue folded(std::string_view text) { return {0, domain::utf8_casefold(text)}; }

std::string or_dash(const std::string& text) { return text.empty() ? std::string(EM_DASH) : text; }

std::size_t slot(FilterKey key) { return static_cast<std::size_t>(key); }

template <domain::DomainEnum E>
std::vector<std::string> labels_of() {
  std::vector<std::string> labels;
  for (const auto& entry : domain::EnumTable<E>::members) labels.emplace_back(entry.label);
  return labels;
}

// One row while sorting: its keys, folded once, and where it came from.
struct SortRow {
  SortValue value;
  std::string folded_name;
  std::size_t position;
};

}  // namespace

const std::array<std::pair<std::string_view, SortKeyFunction>, 8> SORT_KEYS{{
    {"name", [](const Stakeholder& s) { return folded(s.name); }},
    {"organization", [](const Stakeholder& s) { return folded(s.organization); }},
    {"role", [](const Stakeholder& s) { return folded(s.role); }},
    {"category", [](const Stakeholder& s) { return folded(domain::label(s.category)); }},
    {"attitude", [](const Stakeholder& s) { return folded(domain::label(s.attitude)); }},
    {"influence", [](const Stakeholder& s) { return SortValue{s.influence, {}}; }},
    {"interest", [](const Stakeholder& s) { return SortValue{s.interest, {}}; }},
    {"quadrant", [](const Stakeholder& s) { return folded(domain::short_label(s.quadrant())); }},
}};

SortValue sort_value(std::string_view key, const Stakeholder& stakeholder) {
  for (const auto& [column, function] : SORT_KEYS) {
    if (column == key) return function(stakeholder);
  }
  throw std::out_of_range("no such column: " + std::string(key));
}

std::vector<std::string> filter_values(FilterKey key, const std::vector<std::string>& tags) {
  switch (key) {
    case FilterKey::quadrant: {
      std::vector<std::string> labels;
      for (const auto quadrant : domain::enum_members<domain::Quadrant>()) {
        labels.emplace_back(domain::short_label(quadrant));
      }
      return labels;
    }
    case FilterKey::category:
      return labels_of<domain::StakeholderCategory>();
    case FilterKey::attitude:
      return labels_of<domain::Attitude>();
    case FilterKey::tag:
      return tags;
  }
  return {};
}

std::vector<std::string> distinct_tags(const std::vector<std::shared_ptr<Stakeholder>>& stakeholders) {
  std::set<std::string> exact;
  for (const auto& stakeholder : stakeholders) exact.insert(stakeholder->tags.begin(), stakeholder->tags.end());
  std::vector<std::pair<std::string, std::string>> by_fold;  // (folded, exact)
  by_fold.reserve(exact.size());
  for (const auto& tag : exact) by_fold.emplace_back(domain::utf8_casefold(tag), tag);
  std::sort(by_fold.begin(), by_fold.end());
  std::vector<std::string> tags;
  tags.reserve(by_fold.size());
  for (auto& entry : by_fold) tags.push_back(std::move(entry.second));
  return tags;
}

void ListModel::set_items(StakeholderList items) {
  all_items_ = std::move(items);
  tags_ = distinct_tags(all_items_);
  auto& tag = filters_[slot(FilterKey::tag)];
  if (tag && std::find(tags_.begin(), tags_.end(), *tag) == tags_.end()) tag.reset();
}

const std::optional<std::string>& ListModel::filter(FilterKey key) const {
  return filters_[slot(key)];
}

void ListModel::set_filter(FilterKey key, std::optional<std::string> value) {
  filters_[slot(key)] = std::move(value);
}

std::vector<std::string> ListModel::filter_choices(FilterKey key) const {
  return filter_values(key, tags_);
}

std::size_t ListModel::chosen_index(FilterKey key) const {
  const auto& chosen = filter(key);
  if (!chosen) return 0;
  const auto choices = filter_choices(key);
  const auto found = std::find(choices.begin(), choices.end(), *chosen);
  return found == choices.end() ? 0 : 1 + static_cast<std::size_t>(found - choices.begin());
}

bool ListModel::matches(const Stakeholder& s) const {
  const auto disagrees = [this](FilterKey key, std::string_view actual) {
    const auto& chosen = filter(key);
    return chosen && *chosen != actual;
  };
  if (disagrees(FilterKey::quadrant, domain::short_label(s.quadrant()))) return false;
  if (disagrees(FilterKey::category, domain::label(s.category))) return false;
  if (disagrees(FilterKey::attitude, domain::label(s.attitude))) return false;
  const auto& tag = filter(FilterKey::tag);
  return !tag || std::find(s.tags.begin(), s.tags.end(), *tag) != s.tags.end();
}

void ListModel::click_heading(std::string_view key) {
  for (const auto& column : COLUMNS) {
    if (column.key != key) continue;
    if (sort_key_ == column.key) {
      sort_desc_ = !sort_desc_;
    } else {
      sort_key_ = column.key;
      sort_desc_ = false;
    }
    return;
  }
  throw std::out_of_range("no such column: " + std::string(key));
}

void ListModel::reset() {
  for (auto& chosen : filters_) chosen.reset();
  sort_key_.reset();
  sort_desc_ = false;
}

std::vector<std::size_t> ListModel::displayed_positions() const {
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < all_items_.size(); ++i) {
    if (matches(*all_items_[i])) positions.push_back(i);
  }
  if (!sort_key_) return positions;
  std::vector<SortRow> rows;
  rows.reserve(positions.size());
  for (const std::size_t i : positions) {
    const Stakeholder& s = *all_items_[i];
    rows.push_back({sort_value(*sort_key_, s), domain::utf8_casefold(s.name), i});
  }
  const auto ascending = [](const SortRow& a, const SortRow& b) {
    if (a.value != b.value) return a.value < b.value;
    return a.folded_name < b.folded_name;
  };
  // Descending is the reversed comparison, not a reversed ascending sort:
  // equal pairs keep the given order either way.
  if (sort_desc_) {
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const SortRow& a, const SortRow& b) { return ascending(b, a); });
  } else {
    std::stable_sort(rows.begin(), rows.end(), ascending);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) positions[i] = rows[i].position;
  return positions;
}

std::string ListModel::heading_text(const ListColumn& column) const {
  std::string text(column.heading);
  if (sort_key_ == column.key) text += sort_desc_ ? " \u25BC" : " \u25B2";
  return text;
}

std::string ListModel::count_text(std::size_t shown) const {
  const std::size_t total = all_items_.size();
  if (shown == total) return std::to_string(total) + " stakeholder";
  return std::to_string(shown) + " dari " + std::to_string(total) + " stakeholder";
}

ListRowValues row_values(const Stakeholder& s) {
  return {s.name,
          or_dash(s.organization),
          or_dash(s.role),
          std::string(domain::label(s.category)),
          std::string(domain::label(s.attitude)),
          s.influence,
          s.interest,
          std::string(domain::short_label(s.quadrant()))};
}

std::string_view row_tag(const Stakeholder& stakeholder) {
  return domain::enum_value(stakeholder.quadrant());
}

}  // namespace stakeholder_map::presentation::views
