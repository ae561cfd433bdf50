#pragma once

// The stakeholder table page. The rules of the table (which rows pass the
// filters, their order, the heading arrows, the count text and the choices of
// the Tag filter) live in ListModel, apart from Tk, so they are checked
// without a display; the page only shows what the model gives it.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/domain/entities.hpp"

namespace stakeholder_map::presentation::views {

// The filter choice that lets every stakeholder pass. It is always the first
// entry of a filter's list and is recognised by that position, not by its
// text, so a real tag called "Semua" stays choosable.
inline constexpr std::string_view SEMUA = "Semua";

struct ListColumn {
  std::string_view key;
  std::string_view heading;
  int width;
  std::string_view anchor;
};

// The table's columns in display order. Each also has a minimum width of
// LIST_COLUMN_MIN_WIDTH and stretches when the table is wider than the sum.
inline constexpr std::array<ListColumn, 8> COLUMNS{{
    {"name", "Nama", 200, "w"},
    {"organization", "Organisasi", 170, "w"},
    {"role", "Peran", 150, "w"},
    {"category", "Kategori", 100, "center"},
    {"attitude", "Sikap", 110, "center"},
    {"influence", "Pengaruh", 85, "center"},
    {"interest", "Kepentingan", 100, "center"},
    {"quadrant", "Kuadran", 160, "w"},
}};
inline constexpr int LIST_COLUMN_MIN_WIDTH = 60;

// What a stakeholder sorts by in one column: a score, or a case-folded text
// compared code point by code point (no locale collation). Text columns
// leave `number` at 0, score columns leave `text` empty.
struct SortValue {
  long long number = 0;
  std::string text;
  auto operator<=>(const SortValue&) const = default;
};

using SortKeyFunction = SortValue (*)(const domain::Stakeholder&);

// Column key -> its sort value, for every column of COLUMNS. Enumeration
// columns sort by their Indonesian label (the quadrant by its short label).
extern const std::array<std::pair<std::string_view, SortKeyFunction>, 8> SORT_KEYS;

// The sort value of `stakeholder` in the column `key`; throws
// std::out_of_range for a key that is no column.
SortValue sort_value(std::string_view key, const domain::Stakeholder& stakeholder);

enum class FilterKey { quadrant, category, attitude, tag };

struct ListFilter {
  FilterKey key;
  std::string_view name;   // "quadrant", ...
  std::string_view label;  // the caption in the filter bar
};

// The filter bar, in order.
inline constexpr std::array<ListFilter, 4> FILTERS{{
    {FilterKey::quadrant, "quadrant", "Kuadran"},
    {FilterKey::category, "category", "Kategori"},
    {FilterKey::attitude, "attitude", "Sikap"},
    {FilterKey::tag, "tag", "Tag"},
}};

// The values a filter offers after "Semua": the quadrants' short labels,
// the categories' and the attitudes' labels in declaration order; for the
// Tag filter, `tags` as given.
std::vector<std::string> filter_values(FilterKey key, const std::vector<std::string>& tags = {});

// The distinct tags of `stakeholders` (exact texts: "Tani" and "tani" are
// two), sorted by their case-folded form code point by code point; tags that
// fold alike keep the order of their exact texts.
std::vector<std::string> distinct_tags(
    const std::vector<std::shared_ptr<domain::Stakeholder>>& stakeholders);

// The rows of the table for one list of stakeholders: the filters, the sort
// column and direction, and what follows from them. Pure state, no Tk.
class ListModel {
 public:
  using StakeholderList = std::vector<std::shared_ptr<domain::Stakeholder>>;

  // Takes the list to show (the search result, in project order) and
  // refreshes the Tag filter's values; a chosen tag that no longer occurs
  // falls back to all. Filters and sorting stay.
  void set_items(StakeholderList items);
  const StakeholderList& all_items() const { return all_items_; }

  // The chosen value of a filter; none means "Semua" (all pass).
  const std::optional<std::string>& filter(FilterKey key) const;
  void set_filter(FilterKey key, std::optional<std::string> value);
  // The values after "Semua" that the filter offers now.
  std::vector<std::string> filter_choices(FilterKey key) const;
  // The position of the chosen value in "Semua" + filter_choices(): 0 for all.
  std::size_t chosen_index(FilterKey key) const;

  // True when no chosen filter disagrees with the stakeholder; every
  // comparison is exact equality of texts.
  bool matches(const domain::Stakeholder& stakeholder) const;

  // A click on a column heading: the sort column toggles between ascending
  // and descending; another column sorts ascending.
  void click_heading(std::string_view key);
  // Every filter back to all and no sort column.
  void reset();
  const std::optional<std::string_view>& sort_key() const { return sort_key_; }
  bool sort_desc() const { return sort_desc_; }

  // The positions in all_items() of the rows shown, in display order: the
  // stakeholders that match, sorted stably by (sort value, folded name),
  // ascending, or with the whole comparison reversed when descending, so
  // rows whose pairs are equal keep the given order in both directions.
  // Without a sort column the given order.
  std::vector<std::size_t> displayed_positions() const;

  // The column's heading with " ▲" or " ▼" when it is the sort column.
  std::string heading_text(const ListColumn& column) const;
  // "12 stakeholder" when every given row is shown, else "3 dari 12
  // stakeholder".
  std::string count_text(std::size_t shown) const;

 private:
  StakeholderList all_items_;
  std::vector<std::string> tags_;
  std::array<std::optional<std::string>, FILTERS.size()> filters_;
  std::optional<std::string_view> sort_key_;
  bool sort_desc_ = false;
};

// The values of a table row in column order: organisation and role "—" when
// empty, enumerations by their labels, scores as numbers.
struct ListRowValues {
  std::string name, organization, role, category, attitude;
  int influence = 0, interest = 0;
  std::string quadrant;
};
ListRowValues row_values(const domain::Stakeholder& stakeholder);

// The row's one tag: its quadrant's value ("key_player", ...).
std::string_view row_tag(const domain::Stakeholder& stakeholder);

}  // namespace stakeholder_map::presentation::views
